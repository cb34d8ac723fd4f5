#!/usr/bin/env python3
"""Wine test of tintwell.exe's main window: start-up, layout, colour count, options menu, tray and exit.

Usage: test_main_window.py --bin FOLDER --e2e-bin FOLDER [--keep] [--only SCENARIO...]
FOLDER holds tintwell.exe and tintwell-hook.dll; the e2e folder holds
e2e-driver.exe. One Wine session (prefix, private Xvfb, driver) serves every
scenario; every wait is bounded; the exit status is 0 only when every
scenario passed. Captions are the program's own, as the driver reports them.
"""

import argparse
import os
import shutil
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tintwell_harness import (first_missing, run_scenarios, scenario_options, STEP,  # noqa: E402
                              WAIT, WAIT_MS, Fader, StandIn, Tintwell)
from wine_harness import E2EError, Driver, LineFile, fields  # noqa: E402

WS_POPUP = 0x80000000
WS_BORDER = 0x00800000
WS_DLGFRAME = 0x00400000
WS_SYSMENU = 0x00080000
WS_THICKFRAME = 0x00040000
CLIENT_SIZE = (180, 115)  # 2700 x 1725 twips at 96 DPI


def box(text):
    return tuple(int(n) for n in text.split(","))


class Context:
    def __init__(self, session, options):
        self.session = session
        self.driver = Driver(session, os.path.join(options.e2e_bin, "e2e-driver.exe"))
        self.exe = os.path.join(options.bin, "tintwell.exe")
        self.standin_exe = os.path.join(options.e2e_bin, "standin-client.exe")
        self.probe_exe = os.path.join(options.e2e_bin, "hook-probe.exe")
        self.tintwell = None

    def start(self, stored):
        """Starts tintwell.exe with the colour count stored as text (None: nothing stored)."""
        if self.tintwell is not None and self.tintwell.running():
            self.tintwell.program.popen.kill()  # left by a failed scenario
            self.tintwell.program.popen.wait(timeout=30)
        self.driver.step(*(["setting-delete"] if stored is None else ["setting-set", stored]))
        self.tintwell = Tintwell(self.session, self.driver, self.exe).start()
        return self.tintwell

    def running(self):
        """The program an earlier scenario started, still running."""
        if self.tintwell is None or not self.tintwell.running():
            raise E2EError("tintwell.exe is not running (an earlier scenario failed)")
        return self.tintwell

    def stored(self):
        words = self.driver.step("setting-get")[0]
        return None if words[0] == "setting-none" else words[1]


# -- scenarios ----------------------------------------------------------------

def prefix_at_96_dpi(c):
    """The layout is checked at 96 DPI, where one pixel is 15 twips."""
    dpi = c.driver.value("dpi")[0]
    if dpi != "96":
        raise E2EError(f"the Wine prefix runs at {dpi} DPI, expected 96")


def starts_topmost_with_the_table_layout(c):
    """Form1 starts shown, topmost, a popup with a thin border, and every element where the table puts it."""
    t = c.start("5")
    info = t.info()
    problems = []
    if info["class"] != t.names["form-class"] or info["text"] != "Tintwell":
        problems.append(f"class {info['class']!r} caption {info['text']!r}, "
                        f"expected {t.names['form-class']!r} 'Tintwell'")
    if info["shown"] != "1" or info["topmost"] != "1":
        problems.append(f"shown={info['shown']} topmost={info['topmost']}, expected both 1")
    style = int(info["style"], 16)
    if style & (WS_POPUP | WS_BORDER) != WS_POPUP | WS_BORDER or style & (WS_DLGFRAME | WS_SYSMENU | WS_THICKFRAME):
        problems.append(f"style {info['style']}: expected WS_POPUP and WS_BORDER without a title bar or sizing frame")
    client, outer = box(info["client"]), box(info["window"])
    if client[2:] != CLIENT_SIZE:
        problems.append(f"client area {client[2]}x{client[3]}, expected {CLIENT_SIZE[0]}x{CLIENT_SIZE[1]}")
    if outer != (client[0] - 1, client[1] - 1, client[2] + 2, client[3] + 2):
        problems.append(f"window {outer} around client {client}: expected a one-pixel frame")
    for name, element in t.elements.items():
        if element["found"] != "1":
            problems.append(f"{name}: no child window with control ID {element['id']}")
            continue
        expected, actual = box(element["expected"]), box(element["actual"])
        if name.startswith("Line"):
            # A line is one pixel wide: its box is the line's bounding box with the zero side as 1.
            expected = expected[:2] + tuple(side or 1 for side in expected[2:])
        if element["listed"] == "shown":
            if element["shown"] != "1":
                problems.append(f"{name} is hidden")
            if actual != expected:
                problems.append(f"{name} at {actual} (left, top, width, height), the table says {expected}")
        else:
            outside = actual[0] >= CLIENT_SIZE[0] or actual[1] >= CLIENT_SIZE[1]
            if element["shown"] != "0" or not outside:
                problems.append(f"{name} should be a hidden child outside the client area: "
                                f"shown={element['shown']} at {actual}")
        # Every label shows its caption at start, but the colour count, which shows the stored count.
        wanted = "5" if name == "Label3" else element["caption"]
        if element["kind"] == "label" and element["text"] != wanted:
            problems.append(f"{name} reads {element['text']!r}, expected {wanted!r}")
        if element["kind"] in ("hscroll", "vscroll") and element["class"].lower() != "scrollbar":
            problems.append(f"{name} is a {element['class']}, expected a scroll bar")
    if problems:
        raise E2EError("\n  ".join(["main window:"] + problems))


def stored_count_restored(c):
    """The count stored before start ("5") is in Label3 and VScroll1, and stays stored."""
    t = c.running()
    if t.count() != 5:
        raise E2EError(f"count {t.count()} after starting with 5 stored")
    if [t.position(f"HScroll{n}") for n in (1, 2, 3)] != [0, 0, 0]:
        raise E2EError("the colour sliders do not start at 0")
    if c.stored() != "5":
        raise E2EError(f"the stored count became {c.stored()!r}")


def count_arrows(c):
    """The up arrow of VScroll1 raises the count, the down arrow lowers it, within 2..8; each change is stored."""
    t = c.running()
    steps = [("lineup", 6), ("lineup", 7), ("linedown", 6), ("pageup", 7), ("pagedown", 6)]
    for code, wanted in steps:
        t.scroll("VScroll1", code)
        if t.count() != wanted or c.stored() != str(wanted):
            raise E2EError(f"after {code}: count {t.count()}, stored {c.stored()!r}, expected {wanted}")
    for position, end, beyond in ((0, 8, "lineup"), (6, 2, "linedown")):
        t.scroll("VScroll1", "thumb", position)
        t.scroll("VScroll1", beyond)
        if t.count() != end:
            raise E2EError(f"{beyond} at the end {end} gave count {t.count()}")
    t.set_count(5)
    if c.stored() != "5":
        raise E2EError(f"count 5 stored as {c.stored()!r}")


def options_menu_toggles_switches(c):
    """Each choice in the options menu toggles its switch; the other switch stays."""
    t = c.running()
    if t.switches() != t.switch_captions(chat=True, im=True):
        raise E2EError(f"switches {t.switches()} at start, expected both on")
    expected = [  # the item chosen, then whether chat-room and Instant Message fading are on
        (1, False, True),
        (1, True, True),
        (2, True, False),
        (1, False, False),
        (2, False, True),
        (1, True, True),
    ]
    for item, chat, im in expected:
        t.pick_option(item)
        wanted = t.switch_captions(chat, im)
        if t.switches() != wanted:
            raise E2EError(f"after choosing item {item}: switches {t.switches()}, expected {wanted}")


def mini_hides_and_tray_restores(c):
    """A real click on "mini." hides the window; a double-click on the tray icon brings it back, still topmost."""
    t = c.running()
    before = t.info()
    client = box(before["client"])
    label = box(t.elements["Label2"]["actual"])
    x, y = client[0] + label[0] + label[2] // 2, client[1] + label[1] + label[3] // 2
    c.session.run_tool(["xdotool", "mousemove", "--sync", str(x), str(y)])
    c.session.run_tool(["xdotool", "click", "1"])
    c.driver.step("wait-shown", t.form, 0, WAIT_MS, timeout=STEP)
    t.restore_from_tray()
    after = t.info()
    if after["topmost"] != "1" or after["window"] != before["window"]:
        raise E2EError(f"restored at {after['window']} topmost={after['topmost']}, "
                       f"expected {before['window']} topmost=1")


def second_start_brings_the_window_back(c):
    """Started again while it sits in the tray, Tintwell comes back to the front and the new start ends.

    Then one Enter in the chat room is faded once, by the one Tintwell whose
    hooks are the only ones in the user's hook table.
    """
    def others():
        """The hook table's slots claimed by processes other than the first Tintwell."""
        rows = [words for words in c.driver.step("hook-table") if words[0] == "slot"]
        return sorted(" ".join(words) for words in rows if fields(words[2:])["owner"] != t.pid)

    t = c.running()
    before = t.info()
    others_before = others()
    t.click("Label2")  # "mini."
    c.driver.step("wait-shown", t.form, 0, WAIT_MS, timeout=STEP)
    again = c.session.start_program("tintwell-again", c.exe, [])
    status = c.session.wait_exit(again, WAIT)
    if status != 0:
        raise E2EError(f"the second start ended with status {status}, expected 0")
    c.driver.step("wait-shown", t.form, 1, WAIT_MS, timeout=STEP)
    after = t.info()
    if not t.running() or after["topmost"] != "1" or after["window"] != before["window"]:
        raise E2EError(f"after the second start: running={t.running()} at {after['window']} "
                       f"topmost={after['topmost']}, expected {before['window']} topmost=1")
    found = c.driver.value("find", t.names["form-class"])[0]
    if found != t.form:
        raise E2EError(f"the window of class {t.names['form-class']} is {found}, not the first one's {t.form}")

    standin = StandIn(c.session, c.driver, c.standin_exe)
    standin.start()
    t.hooking(True)
    t.wait_watched(standin.box("room"), "0x0", "0x0", what='the first tick after "on"')
    if others() != others_before:
        raise E2EError(f"the second start claimed hook slots: {others()}, before {others_before}")
    standin.post_line("room", "one Enter, one Tintwell")
    faded = Fader(c.driver).markup(["000000"] * 8, t.count(), "one Enter, one Tintwell")
    standin.expect_sent(f"room\t{faded[0]}", timeout=WAIT)
    t.hooking(False)
    standin.command("quit")


def second_start_tells_a_hung_one(c):
    """Started again while the running Tintwell hangs, Tintwell says so and ends without hooking. While that
    notice is open the user ends the hung Tintwell and starts again: the new start runs (the open notice
    holds no marker of the ended one)."""
    t = c.running()
    c.driver.step("suspend", t.pid)
    ended = False
    try:
        again = c.session.start_program("tintwell-hung", c.exe, [])
        notice = c.driver.value("wait-window", "#32770", WAIT_MS, timeout=STEP)[0]
        text = " ".join(" ".join(words) for words in c.driver.step("children", notice))
        for words in ("Tintwell is already running, but it does not answer", "Task Manager"):
            if words not in text:
                raise E2EError(f"the notice does not say {words!r}: {text}")
        c.driver.step("terminate", t.pid)
        ended = True
        t.wait_exit("TerminateProcess")
        fresh = Tintwell(c.session, c.driver, c.exe).start()
        if fresh.pid == t.pid or not fresh.running():
            raise E2EError(f"a start after the hung Tintwell ended did not run: pid {fresh.pid}")
        c.tintwell = fresh
        c.driver.step("post", notice, "0x0010", 0, 0)  # WM_CLOSE: the box's OK
        status = c.session.wait_exit(again, WAIT)
        if status != 0:
            raise E2EError(f"the second start ended with status {status}, expected 0")
    finally:
        if not ended:
            c.driver.step("resume", t.pid)
    if not c.tintwell.running():
        raise E2EError("the new Tintwell ended")


def exit_ends_the_program(c):
    """"exit" ends the program at once."""
    t = c.running()
    t.post_click("Label4")
    t.wait_exit('a click on "exit"')


def unreadable_count_gives_2_and_label3_ends(c):
    """A stored count that is not 2..8 ("abc") starts at 2; a click on the count ends the program."""
    t = c.start("abc")
    if t.count() != 2:
        raise E2EError(f"count {t.count()} after starting with 'abc' stored, expected 2")
    t.post_click("Label3")
    t.wait_exit("a click on the colour count")


def nothing_stored_gives_2_and_stores_nothing(c):
    """With nothing stored the count is 2 and nothing is stored until the count changes."""
    t = c.start(None)
    if t.count() != 2 or c.stored() is not None:
        raise E2EError(f"count {t.count()}, stored {c.stored()!r}; expected 2 and nothing stored")
    t.scroll("VScroll1", "lineup")
    if c.stored() != "3":
        raise E2EError(f"after raising the count to 3 the store holds {c.stored()!r}")
    t.post_click("Label4")
    t.wait_exit('a click on "exit"')


def squatted_marker_is_told(c):
    """A name of the running-Tintwell marker held by someone else is not obeyed: Tintwell starts and says why."""
    log_path = c.session.path("probe-marker.log")
    probe = c.session.start_program("probe", c.probe_exe, ["--log", c.session.windows_path(log_path),
                                                           "--mode", "rewrite", "--squat-marker", "mutex"])
    log = LineFile(log_path)
    ready = log.wait_for(r"^ready pid=(\d+)", WAIT, "ready line of the probe", [probe])
    if "squatted marker" not in log.all_lines():
        raise E2EError(f"the probe could not take the marker's name: {log.all_lines()}")
    t = c.start(None)
    notice = c.driver.value("wait-window", "#32770", WAIT_MS, t.pid, timeout=STEP)[0]
    text = " ".join(" ".join(words) for words in c.driver.step("children", notice))
    for words in ("Tintwell cannot tell whether it is already running",
                  "is held by an object of another kind", "Tintwell runs anyway"):
        if words not in text:
            raise E2EError(f"the notice does not say {words!r}: {text}")
    c.driver.step("post", notice, "0x0010", 0, 0)  # WM_CLOSE: the box's OK
    c.driver.step("wait-gone", notice, WAIT_MS, timeout=STEP)
    t.post_click("Label4")
    t.wait_exit('a click on "exit"')
    c.driver.step("terminate", ready.group(1))


def notice_text(c, t):
    """The text of the message box Tintwell shows now (after waiting for it), closed afterwards."""
    notice = c.driver.value("wait-window", "#32770", WAIT_MS, t.pid, timeout=STEP)[0]
    text = " ".join(" ".join(words) for words in c.driver.step("children", notice))
    c.driver.step("post", notice, "0x0010", 0, 0)  # WM_CLOSE: the box's OK
    c.driver.step("wait-gone", notice, WAIT_MS, timeout=STEP)
    return text


def hooking_that_cannot_work_is_told_once(c):
    """A missing hook DLL and a squatted hook table are each told once, with the cause and what to do.

    The switch works as ever and the client sends the line as typed. Runs when
    no program holds the hook table (the earlier stand-in has quit).
    """
    lonely = c.session.path("lonely")
    os.makedirs(lonely, exist_ok=True)
    shutil.copy(c.exe, lonely)
    cases = [
        ("the DLL missing", os.path.join(lonely, "tintwell.exe"), None, "tintwell-hook.dll is missing"),
        ("a mutex on the table's name", c.exe, "mutex", "is held by an object of another kind"),
        ("a file mapped under the table's name", c.exe, "file:O:%sD:P(A;;GA;;;%s)%l",
         "is not the shared memory"),
    ]
    standin = StandIn(c.session, c.driver, c.standin_exe, name="standin-told")
    standin.start()
    for n, (what, exe, squat, words) in enumerate(cases):
        probe_pid = None
        if squat is not None:
            log_path = c.session.path(f"probe-table-{n}.log")
            probe = c.session.start_program("probe", c.probe_exe, [
                "--log", c.session.windows_path(log_path), "--mode", "rewrite", "--squat", squat])
            log = LineFile(log_path)
            probe_pid = log.wait_for(r"^ready pid=(\d+)", WAIT, "ready line of the probe", [probe]).group(1)
            if "squatted" not in log.all_lines():
                raise E2EError(f"{what}: the probe could not squat: {log.all_lines()}")
        t = c.tintwell = Tintwell(c.session, c.driver, exe).start()
        t.hooking(True)
        text = notice_text(c, t)
        for wanted in ("Tintwell cannot fade the lines you type in the chat client", words):
            if wanted not in text:
                raise E2EError(f"{what}: the notice does not say {wanted!r}: {text}")
        standin.post_line("room", f"as typed: {what}")
        standin.expect_sent(f"room\tas typed: {what}")
        time.sleep(0.5)  # 25 ticks, each pointing the hooks at the box again
        if t.caption("Label1") != t.captions["hooking-is-on"] or \
                c.driver.value("find", "#32770", t.pid)[0] != "0x0":
            raise E2EError(f"{what}: told again, or the switch changed")
        t.post_click("Label4")
        t.wait_exit('a click on "exit"')
        if probe_pid is not None:
            c.driver.step("terminate", probe_pid)
    standin.command("quit")


SCENARIOS = [
    prefix_at_96_dpi,
    starts_topmost_with_the_table_layout,
    stored_count_restored,
    count_arrows,
    options_menu_toggles_switches,
    mini_hides_and_tray_restores,
    second_start_brings_the_window_back,
    second_start_tells_a_hung_one,
    exit_ends_the_program,
    unreadable_count_gives_2_and_label3_ends,
    nothing_stored_gives_2_and_stores_nothing,
    squatted_marker_is_told,
    hooking_that_cannot_work_is_told_once,
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="folder with tintwell.exe and tintwell-hook.dll")
    parser.add_argument("--e2e-bin", required=True, help="folder with e2e-driver.exe")
    scenario_options(parser)
    options = parser.parse_args()
    if first_missing([os.path.join(options.bin, "tintwell.exe"), os.path.join(options.bin, "tintwell-hook.dll"),
                      os.path.join(options.e2e_bin, "e2e-driver.exe")]):
        return 1
    return run_scenarios(SCENARIOS, options, lambda session: Context(session, options))

if __name__ == "__main__":
    sys.exit(main())
