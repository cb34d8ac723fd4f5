#!/usr/bin/env python3
"""End-to-end test of the Win32 SubclassHook under Wine, with the stand-in chat client and the hook probe.

Usage: test_subclass_hook.py --bin FOLDER [--keep] [--only SCENARIO...]
FOLDER holds standin-client.exe, e2e-driver.exe, hook-probe.exe and
tintwell-hook.dll. One Wine session (prefix, private Xvfb, driver) serves
every scenario; every wait is bounded; the exit status is 0 only when every
scenario passed.
"""

import argparse
import itertools
import os
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tintwell_harness import StandIn, captions, first_missing, run_scenarios, scenario_options  # noqa: E402
from wine_harness import E2EError, Driver, LineFile, fields  # noqa: E402

PROBE_CLASS = "TintwellProbe"
PREFIX = "[probe] "
# Bound on every wait. A report waits at most 3 s for a hung receiver, and
# one Enter gives up to three reports (key-down, posted and translated character).
WAIT = 20.0
WM_KEYDOWN = "0x100"
WM_CHAR = "0x102"


class Harness:
    """The session, its driver and the stand-in; starts probes."""

    def __init__(self, session, bin_dir):
        self.session = session
        self.bin = bin_dir
        self.markers = itertools.count(1)
        self.run_driver = Driver(session, self.exe("e2e-driver.exe"))
        self.standin = StandIn(session, self.run_driver, self.exe("standin-client.exe"))

    def exe(self, name):
        path = os.path.join(self.bin, name)
        if not os.path.isfile(path):
            raise E2EError(f"{path} is missing: build the win64 preset first")
        return path

    # -- the stand-in ---------------------------------------------------------

    @property
    def windows(self):
        return self.standin.windows

    def box(self, tag):
        return self.standin.box(tag)

    def driver(self, *steps):
        """Runs driver steps (lists of words) in order; returns their answers' lines (lists of words)."""
        return self.run_driver(*steps, timeout=WAIT)

    def command(self, text):
        self.standin.command(text)

    def sync(self):
        self.standin.sync()

    def expect_sent(self, *lines):
        """The transcript's new lines are exactly these ("tag\ttext"), once the stand-in is idle."""
        self.standin.expect_sent(*lines, timeout=WAIT)

    def post_line(self, tag, text, which="both"):
        self.standin.post_line(tag, text, which)

    def type_line(self, tag, text):
        self.standin.type_line(tag, text)

    def text_of(self, tag):
        return self.standin.text_of(tag)

    # -- the probe ------------------------------------------------------------

    def start_probe(self, mode, hooks, squat=None, dll_box=None):
        log_path = self.session.path(f"probe-{next(self.markers)}.log")
        args = ["--log", self.session.windows_path(log_path), "--mode", mode]
        if squat is not None:
            args += ["--squat", squat]
        if dll_box is not None:
            args += ["--dll-box", dll_box]
        for name, tag in hooks.items():
            args += ["--hook", f"{name}={self.box(tag)}"]
        program = self.session.start_program("probe", self.exe("hook-probe.exe"), args)
        log = LineFile(log_path)
        ready = log.wait_for(r"^ready pid=(\d+)", WAIT, "ready line of the probe", [program])
        log.mark()
        return Probe(self, program, log, ready.group(1))


class Probe:
    def __init__(self, harness, program, log, pid):
        self.harness = harness
        self.program = program
        self.log = log
        self.pid = pid

    def point(self, name, window):
        self.harness.driver(["command", PROBE_CLASS, f"hwnd {name} {window}"])

    def reports(self):
        """(hook name, message) of every report since the last mark."""
        found = []
        for line in self.log.new_lines():
            words = line.split()
            if words[0] == "report":
                found.append((words[1], fields(words[2:])["msg"]))
        return found

    def quit(self):
        self.harness.driver(["command", PROBE_CLASS, "quit"])
        self.harness.session.wait_exit(self.program, WAIT)

    def kill(self):
        self.harness.driver(["terminate", self.pid])
        self.harness.session.wait_exit(self.program, WAIT)


# -- scenarios ----------------------------------------------------------------

def standin_window_tree(h):
    """The stand-in's windows are found as the program looks them up, and its Send icons send."""
    def lookups():
        return fields(h.run_driver.value("lookups"))

    room, buddy, pal = h.windows["room"], h.windows["buddy"], h.windows["pal"]
    expected = [
        ("room", {"chat-input": room["input"], "im-input1": "0x0", "im-input2": "0x0"}),
        # "Instant Message" contains "Ins": the second kind's lookup takes the first box (the log).
        ("buddy", {"chat-input": room["input"], "im-input1": buddy["input"], "im-input2": buddy["log"],
                   "im-send": buddy["send"]}),
        ("pal", {"chat-input": room["input"], "im-input1": "0x0", "im-input2": pal["input"],
                 "im-send": pal["send"]}),
        ("welcome", {"chat-input": room["input"], "im-input1": "0x0", "im-input2": "0x0"}),
    ]
    for front, wanted in expected:
        h.command(f"front {front}")
        found = lookups()
        for key, value in wanted.items():
            if found[key] != value:
                raise E2EError(f"with {front} in front, {key} is {found[key]}, expected {value}")
    # Of two chat rooms the frontmost is taken, and a closed one is gone at once.
    h.command("open chat room2 Second Room")
    h.windows["room2"] = {"input": h.standin.log.wait_for(r"^window room2 .*input=(\S+)", WAIT,
                                                          "the second chat room", [h.standin.program]).group(1)}
    for wanted in (h.windows["room2"]["input"], None):
        if wanted is None:
            h.command("close room2")
            wanted = room["input"]
        h.command("front welcome")
        if lookups()["chat-input"] != wanted:
            raise E2EError(f"chat-input is {lookups()['chat-input']}, expected {wanted}")
    # Enter in an Instant Message box does not send; its Send icon does.
    h.post_line("pal", "enter does not send")
    h.expect_sent()
    if h.text_of("pal") != "enter does not send":
        raise E2EError(f"Enter changed pal's box: {h.text_of('pal')!r}")
    h.driver(["click", pal["send"]], ["settext", h.box("buddy"), "hello buddy"], ["click", buddy["send"]])
    h.expect_sent("pal\tenter does not send", "buddy\thello buddy")
    h.driver(["click", pal["send"]])
    h.expect_sent()
    for tag in ("buddy", "pal"):
        if h.text_of(tag) != "":
            raise E2EError(f"{tag}'s box was not emptied by its send")
    h.command("front room")


def driver_texts_round_trip(h):
    """Texts cross the driver's lines as UTF-8 and reach an ANSI box in its code page, both ways."""
    tooltip = captions(h.run_driver)["tray-tooltip"]  # the program's one caption beyond ASCII
    for text in (tooltip, 'two  spaces, "quotes", a \\ and a \t tab', "café ½", ""):
        h.driver(["settext", h.box("pal"), text])
        read = h.run_driver.value("gettext", h.box("pal"))[0]
        raw = bytes.fromhex(h.run_driver.value("gettext-hex", h.box("pal"))[0].strip("-"))
        if read != text or raw != text.encode("cp1252"):
            raise E2EError(f"wrote {text!r}, read {read!r} as text and {raw!r} as bytes")
    if not any(ord(c) > 127 for c in tooltip):
        raise E2EError(f"the tray tooltip {tooltip!r} lost its non-ASCII character")


def squatted_table_refused(h):
    """A hook table name already taken by anything but the user's own memory is refused, for its reason.

    Nothing is reported, the client goes on, and the hook says why (the reason
    Tintwell tells the user); the driver, opening the table as the DLL does,
    refuses it for the same reason. Runs before any hook made the real table
    (which the client keeps open from then on).
    """
    squats = [
        ("no DACL", "null-dacl", "open-to-others"),
        ("the user and everyone", "O:%sD:P(A;;GA;;;%s)(A;;GA;;;WD)", "open-to-others"),
        ("owned by the administrators", "O:BAD:P(A;;GA;;;%s)", "foreign-owner"),
        ("a low integrity label", "O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;LW)", "lower-integrity"),
        ("a file's content", "file:O:%sD:P(A;;GA;;;%s)%l", "not-memory"),
        ("a mutex of that name", "mutex", "other-object"),
    ]
    problems = []
    for what, sddl, reason in squats:
        probe = h.start_probe("rewrite", {"chat": "room"}, squat=sddl)
        lines = probe.log.all_lines()
        squatted = [line for line in lines if line.startswith("squat")]
        if squatted != ["squatted"]:
            raise E2EError(f"{what}: the probe could not squat the table: {squatted}")
        failures = [line for line in lines if line.startswith("failure")]
        if failures != [f"failure chat cause=table table={reason} bits=0"]:
            problems.append(f"{what}: refused for {failures}, not {reason}")
        h.post_line("room", f"squatted: {what}")
        try:
            h.expect_sent(f"room\tsquatted: {what}")
        except E2EError as error:
            problems.append(f"{what}: {error}")
        if probe.reports():
            problems.append(f"{what}: reports {probe.reports()}")
        # The driver opens the table the way the DLL does, and refuses it as well.
        try:
            problems.append(f"{what}: the driver trusted the table: {h.driver(['hook-table'])!r}")
        except E2EError as error:
            if f"not trusted: {reason}" not in str(error):
                problems.append(f"{what}: {error}")
        probe.quit()
    if problems:
        raise E2EError("a squatted table was used:\n  " + "\n  ".join(problems))


def dll_refuses_squatted_table(h):
    """The hook DLL in the client checks the table itself: a squatted one gets no report.

    The probe fills slot 0 of a squatted table by hand (its own window as the
    receiver, the chat box watched) and installs the DLL's procedure on the
    client's thread, with no SubclassHook to refuse the table first. The last
    case, the user's own table, is the control: the DLL reports to the probe.
    Runs before any hook made the real table.
    """
    cases = [
        ("no DACL", "null-dacl", False),
        ("the user and everyone", "O:%sD:P(A;;GA;;;%s)(A;;GA;;;WD)", False),
        ("owned by the administrators", "O:BAD:P(A;;GA;;;%s)", False),
        ("a low integrity label", "O:%sD:P(A;;GA;;;%s)S:(ML;;NWNR;;;LW)", False),
        ("a file's content", "file:O:%sD:P(A;;GA;;;%s)%l", False),
        ("the user's own (control)", "O:%sD:P(A;;GA;;;%s)%l", True),
    ]
    problems = []
    for what, sddl, trusted in cases:
        probe = h.start_probe("rewrite", {}, squat=sddl, dll_box=h.box("room"))
        lines = probe.log.all_lines()
        if "squatted" not in lines or "dll-hooked" not in lines:
            raise E2EError(f"{what}: the probe could not squat and hook: {lines}")
        h.post_line("room", f"dll: {what}")
        h.expect_sent(f"room\tdll: {what}")
        reported = "dll-report" in probe.log.new_lines()
        if reported != trusted:
            problems.append(f"{what}: the DLL {'reported' if reported else 'did not report'}")
        probe.quit()
    if problems:
        raise E2EError("the DLL's own checks:\n  " + "\n  ".join(problems))


def typed_and_posted_enter_rewritten(h):
    """The hook reports Enter before the box sends: typed with xdotool, and posted."""
    probe = h.start_probe("rewrite", {"chat": "room"})
    h.type_line("room", "Typed by xdotool, 42!")
    h.expect_sent(f"room\t{PREFIX}Typed by xdotool, 42!")
    h.post_line("room", "posted enter")
    h.expect_sent(f"room\t{PREFIX}posted enter")
    reports = probe.reports()
    wanted = [("chat", WM_KEYDOWN), ("chat", WM_CHAR)] * 2 + [("chat", WM_CHAR)]
    # Posted: key-down, the posted character and the one TranslateMessage makes of the key-down.
    if reports != wanted:
        raise E2EError(f"reports: expected {wanted}, got {reports}")
    probe.quit()


def detach_stops_rewriting(h):
    """HwndParam 0 stops the reports; pointing the hook at the box again brings them back."""
    probe = h.start_probe("rewrite", {"chat": "room"})
    probe.point("chat", "0")
    probe.log.mark()
    h.post_line("room", "after detach")
    h.expect_sent("room\tafter detach")
    if probe.reports():
        raise E2EError(f"reports after detaching: {probe.reports()}")
    probe.point("chat", h.box("room"))
    h.post_line("room", "attached again")
    h.expect_sent(f"room\t{PREFIX}attached again")
    probe.quit()


def three_hooks_one_thread(h):
    """Three hooks on three boxes of one thread: each report reaches its own hook, once."""
    hooks = {"chat": "room", "im1": "buddy", "im2": "pal"}
    probe = h.start_probe("rewrite", hooks)
    # Pointing a hook at the window it already has (as every timer tick does) changes nothing.
    for name, tag in hooks.items():
        probe.point(name, h.box(tag))
    probe.log.mark()

    def enter(tag, expected_reports):
        h.driver(["settext", h.box(tag), f"line for {tag}"], ["post-enter", h.box(tag), "keydown"])
        if tag == "room":
            h.expect_sent(f"room\t{PREFIX}line for room")
        else:
            h.sync()
        reports = sorted(probe.reports())
        if reports != sorted(expected_reports):
            raise E2EError(f"Enter in {tag}: expected reports {sorted(expected_reports)}, got {reports}")
        probe.log.mark()

    for name, tag in hooks.items():
        enter(tag, [(name, WM_KEYDOWN), (name, WM_CHAR)])
    for tag in ("buddy", "pal"):
        if h.text_of(tag) != f"{PREFIX}line for {tag}":
            raise E2EError(f"{tag}'s box was not rewritten: {h.text_of(tag)!r}")
    # Moved to another box: the old one is no longer reported, the new one
    # is reported to both hooks now watching it, once each.
    probe.point("im1", h.box("pal"))
    enter("buddy", [])
    enter("pal", [("im1", WM_KEYDOWN), ("im1", WM_CHAR), ("im2", WM_KEYDOWN), ("im2", WM_CHAR)])
    h.driver(["settext", h.box("buddy"), ""], ["settext", h.box("pal"), ""])
    probe.quit()


def killed_probe_leaves_client_working(h):
    """A probe killed while hooked, or hung in its handler, costs the client at most the report timeout."""
    probe = h.start_probe("rewrite", {"chat": "room"})
    h.post_line("room", "before kill")
    h.expect_sent(f"room\t{PREFIX}before kill")
    probe.kill()
    h.post_line("room", "after kill")
    h.expect_sent("room\tafter kill")
    # The next program takes over the killed one's slot; the killed one's
    # hook may linger in the client, yet each message is reported once.
    probe = h.start_probe("rewrite", {"chat": "room"})
    h.post_line("room", "after restart", "keydown")
    h.expect_sent(f"room\t{PREFIX}after restart")
    if probe.reports() != [("chat", WM_KEYDOWN), ("chat", WM_CHAR)]:
        raise E2EError(f"reports after a restart: {probe.reports()}")
    probe.quit()

    probe = h.start_probe("hang", {"chat": "room"})
    started = time.monotonic()
    h.post_line("room", "while hung")
    probe.log.wait_for(r"^hanging chat", WAIT, "the probe to hang", [probe.program])
    h.standin.transcript.wait_for(r"^room\twhile hung$", WAIT, "the line sent past the hung probe",
                                  [h.standin.program])
    print(f"    the client sent past the hung probe after {time.monotonic() - started:.1f} s", flush=True)
    h.expect_sent("room\twhile hung")
    probe.kill()
    h.post_line("room", "after hung probe")
    h.expect_sent("room\tafter hung probe")
    h.command("front room")  # the client still answers


SCENARIOS = [
    standin_window_tree,
    driver_texts_round_trip,
    squatted_table_refused,
    dll_refuses_squatted_table,
    typed_and_posted_enter_rewritten,
    detach_stops_rewriting,
    three_hooks_one_thread,
    killed_probe_leaves_client_working,
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="folder with the built programs and the hook DLL")
    scenario_options(parser)
    options = parser.parse_args()
    names = ("standin-client.exe", "e2e-driver.exe", "hook-probe.exe", "tintwell-hook.dll")
    if first_missing([os.path.join(options.bin, name) for name in names]):
        return 1

    def setup(session):
        harness = Harness(session, os.path.abspath(options.bin))
        harness.standin.start()
        return harness

    def after_failure(harness):
        if not harness.standin.running():
            print("the stand-in has exited; stopping", flush=True)
            return False
        # Leave no probe behind for the next scenario.
        for program in harness.session.programs:
            if program.name == "probe" and program.running():
                program.popen.kill()
                program.popen.wait(timeout=WAIT)
        return True

    def teardown(harness):
        harness.standin.quit()

    return run_scenarios(SCENARIOS, options, setup, after_failure, teardown)

if __name__ == "__main__":
    sys.exit(main())
