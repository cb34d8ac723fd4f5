#!/usr/bin/env python3
"""End-to-end test of the Enter path: tintwell.exe fading lines in the stand-in chat client under Wine.

Usage: test_enter_path.py --bin FOLDER --e2e-bin FOLDER [--keep] [--only SCENARIO...]
FOLDER holds tintwell.exe and tintwell-hook.dll; the e2e folder holds
standin-client.exe and e2e-driver.exe. tintwell-fade's command, the same
fade engine run in the driver, gives the markup every faded line must
match. One Wine session (prefix, private Xvfb, driver) serves every
scenario; every wait is bounded; the exit status is 0 only when every
scenario passed.
"""

import argparse
import contextlib
import os
import random
import signal
import sys
import threading
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tintwell_harness import (first_missing, run_scenarios, scenario_options, DIALOG_CLASS, STEP, WAIT,  # noqa: E402
                              WAIT_MS, Fader, StandIn, Tintwell, sent)
from wine_harness import E2EError, Driver, fields  # noqa: E402

# How long a hooked client waits for the program to handle one reported message.
HOOK_TIMEOUT = 3.0
# What Wine adds to it on a busy machine: posting, writing the transcript, polling it.
WINE_SLACK = 4.0

# The file dialog's Cancel: WM_COMMAND with IDCANCEL.
WM_COMMAND, IDCANCEL = 0x0111, 2

# The palette set through the window, co1..co8.
PALETTE = ["FF4010", "20E030", "1030C0", "C0C020", "00A0FF", "804020", "F0F0F0", "0F1E2D"]


class Context:
    def __init__(self, session, options):
        self.options = options
        self.session = session
        self.driver = Driver(session, os.path.join(options.e2e_bin, "e2e-driver.exe"))
        self.standin_exe = os.path.join(options.e2e_bin, "standin-client.exe")
        self.fader = Fader(self.driver)
        self.tintwell = Tintwell(session, self.driver, os.path.join(options.bin, "tintwell.exe"))
        self.standin = StandIn(session, self.driver, self.standin_exe)
        self.colours = ["000000"] * 8  # the swatches start black
        self.count = 2

    def start(self):
        acp = self.driver.value("acp")[0]
        if acp != "1252":
            raise E2EError(f"the Wine prefix's ANSI code page is {acp}; these tests expect 1252")
        self.driver.step("setting-delete")
        self.standin.start()
        self.tintwell.start()

    def faded(self, *lines):
        return self.fader.markup(self.colours, self.count, *lines)

    def expect_faded(self, tag, *lines):
        """The transcript holds exactly these lines of tag, faded with the palette in force."""
        self.standin.expect_sent(*(sent(tag, line) for line in self.faded(*lines)))

    def boxes(self, *tags):
        """The input boxes of the stand-in's windows; "-" for a hook that watches nothing."""
        return [self.standin.box(tag) if tag != "-" else "0x0" for tag in tags]

    def wait_hooks(self, *tags, what):
        self.tintwell.wait_watched(*self.boxes(*tags), what=what)

    def expect_box(self, tag, text):
        if self.standin.text_of(tag) != text:
            raise E2EError(f"{tag}'s box holds {self.standin.text_of(tag)!r}, expected {text!r}")


# -- scenarios ----------------------------------------------------------------

def hooking_off_at_start_then_on(c):
    """Typed lines go out as typed until "on"; one tick later they are faded."""
    c.tintwell.wait_watched("0x0", "0x0", "0x0", what="hooking off at start")
    c.standin.type_line("room", "Typed before hooking")
    c.standin.expect_sent(sent("room", "Typed before hooking"))
    c.tintwell.hooking(True)
    c.wait_hooks("room", "-", "-", what='the first tick after "on"')
    c.standin.type_line("room", "Typed by xdotool, 42!")
    c.expect_faded("room", "Typed by xdotool, 42!")


def hooking_off_again(c):
    """A second click on Label1 detaches all three hooks at once; a third attaches them again."""
    c.tintwell.hooking(False)
    c.tintwell.wait_watched("0x0", "0x0", "0x0", what='hooking switched off')
    c.standin.post_line("room", "hooking is off")
    c.standin.expect_sent(sent("room", "hooking is off"))
    c.tintwell.hooking(True)
    c.wait_hooks("room", "-", "-", what='hooking switched on again')
    c.standin.post_line("room", "hooking is on")
    c.expect_faded("room", "hooking is on")


def fades_while_in_the_tray(c):
    """Hidden in the tray with "mini.", the program goes on fading; the tray double-click brings it back."""
    c.tintwell.click("Label2")
    c.driver.step("wait-shown", c.tintwell.form, 0, WAIT_MS, timeout=STEP)
    c.standin.post_line("room", "from the tray")
    c.expect_faded("room", "from the tray")
    c.tintwell.restore_from_tray()


def chat_room_counts_and_palette(c):
    """A palette set with the swatches and sliders, faded through 3, 8 and 2 of its colours."""
    for swatch, rgb in enumerate(PALETTE, start=1):
        c.tintwell.set_colour(swatch, rgb)
        c.colours[swatch - 1] = rgb
    for count, line in ((3, "Three colours here"), (8, "Eight colours through a longer line, 1234567890!"),
                        (2, "two")):
        c.tintwell.set_count(count)
        c.count = count
        c.standin.post_line("room", line)
        c.expect_faded("room", line)


def instant_messages_both_kinds(c):
    """In either kind of Instant Message window the faded line is written, Send pressed, the box left empty."""
    c.tintwell.set_count(5)
    c.count = 5
    for tag, hooks in (("buddy", ("room", "buddy", "-")), ("pal", ("room", "-", "pal"))):
        c.standin.front(tag)
        watched = c.boxes(*hooks)
        if tag == "buddy":
            # "Buddy - Instant Message" holds "Ins": the second kind's hook takes its first box, the log.
            watched[2] = c.standin.windows["buddy"]["log"]
        c.tintwell.wait_watched(*watched, what=f"{tag} in front")
        c.standin.post_line(tag, f"Hello {tag}, five colours")
        c.expect_faded(tag, f"Hello {tag}, five colours")
        c.expect_box(tag, "")
    c.standin.front("room")
    c.wait_hooks("room", "-", "-", what="the chat room in front")


# Forged reports, each sent to a hook's receiver beside a real one: (what, window, message, forgery). "box" and
# "other" stand for the hook's box and another box of the client.
WM_KEYDOWN, WM_KEYUP, WM_CHAR = 0x100, 0x101, 0x102
FORGED = [
    ("no token", "box", WM_KEYDOWN, "none"),
    ("a zero token", "box", WM_CHAR, "zero"),
    *((f"token word {n} flipped", "box", WM_KEYDOWN, f"flip{n}") for n in range(4)),
    ("one byte short", "box", WM_KEYDOWN, "short"),
    ("four bytes too long", "box", WM_KEYDOWN, "long"),
    ("another slot", "box", WM_KEYDOWN, "other-slot"),
    ("sent longer ago than the hook waits", "box", WM_KEYDOWN, "stale"),
    ("a send time ahead of now", "box", WM_KEYDOWN, "ahead"),
    ("a key-up", "box", WM_KEYUP, "slot"),
    ("another window", "other", WM_KEYDOWN, "slot"),
]


def forged_reports_change_nothing(c):
    """Reports sent to Tintwell's receivers forged in any one way (FORGED) are dropped; the same report with
    every field right is taken, yet writes no box and presses no Send either: only the reported box's own
    thread makes an answer, so no other program can have Tintwell write. A real Enter still fades.

    The same driver step is taken for all, so it is the receiver's checks that drop the forged ones.
    """
    buddy = c.standin.windows["buddy"]
    for tag, watched in (("room", c.boxes("room", "-", "-")),
                         ("buddy", [c.standin.box("room"), buddy["input"], buddy["log"]])):
        c.standin.front(tag)
        c.tintwell.wait_watched(*watched, what=f"{tag} in front")
        box = c.standin.box(tag)
        windows = {"box": box, "other": c.standin.box("buddy" if tag == "room" else "room")}
        line = f"forged for {tag}"
        c.standin.set_text(tag, line)
        answers = [c.driver.value("forge-report", c.tintwell.pid, box, windows[wnd], msg, 13, forgery)
                   for _, wnd, msg, forgery in FORGED]
        wrong = [f"{what}: {answer}" for (what, *_), answer in zip(FORGED, answers) if answer != ["accepted=0"]]
        if len(answers) != len(FORGED) or wrong:
            raise E2EError(f"forged reports to {tag}'s hook were taken:\n  " + "\n  ".join(wrong or answers))
        answer = c.driver.value("forge-report", c.tintwell.pid, box, box, WM_KEYDOWN, 13, "slot")
        if answer != ["accepted=1"]:
            raise E2EError(f"a report to {tag}'s hook with every field right was answered {answer}")
        c.standin.expect_sent()
        c.expect_box(tag, line)
        c.standin.set_text(tag, "")
    c.standin.front("room")
    c.wait_hooks("room", "-", "-", what="the chat room in front again")
    c.standin.post_line("room", "a real Enter after forged reports")
    c.expect_faded("room", "a real Enter after forged reports")


def close_requests_to_every_window_but_the_main_one(c):
    """WM_CLOSE and SC_CLOSE, sent and posted from another process to every window of Tintwell's process but
    its main window (the hooks' receivers, the marker's, Timer1's, the notices' and the tray's among them),
    change nothing: Tintwell's windows are all still there, lines still fade in the chat room and in an
    Instant Message brought to the front, a second start brings Tintwell back from the tray, and the tray's
    double-click restores it. A WM_QUIT posted to them ends nothing either."""
    wm_close, wm_syscommand, sc_close, wm_quit = 0x0010, 0x0112, 0xF060, 0x0012
    ours = c.tintwell.names["hidden-window-class"]
    listed = {words[1]: fields(words[2:]) for words in c.driver.step("windows-of", c.tintwell.pid)}
    others = {window: f for window, f in listed.items() if window != c.tintwell.form}
    hidden = sorted(window for window, f in others.items() if f["class"] == ours)
    print(f"    {len(others)} windows besides the main one: " +
          ", ".join(sorted(f"{f['class']}{' (message-only)' if f['message-only'] == '1' else ''}"
                           for f in others.values())), flush=True)
    # Three receivers, Timer1, the notices, the marker; the tray's window.
    if len(hidden) != 7:
        raise E2EError(f"expected 7 hidden windows of class {ours}, found {len(hidden)}: {listed}")
    for window in others:
        for verb in ("post", "send"):
            try:
                c.driver.step(verb, window, wm_close, 0, 0)
                c.driver.step(verb, window, wm_syscommand, sc_close, 0)
            except E2EError:
                pass  # a window of the system's that went with the first request
    c.driver.step("sync", c.tintwell.form)
    gone = [window for window in hidden if window not in
            {words[1] for words in c.driver.step("windows-of", c.tintwell.pid)}]
    if gone:
        raise E2EError(f"Tintwell's windows {gone} are gone after close requests")
    for window in hidden:
        c.driver.step("post", window, wm_quit, 0, 0)
    c.driver.step("sync", c.tintwell.form)
    if not c.tintwell.running():
        raise E2EError("tintwell.exe ended after a WM_QUIT was posted to its windows")

    c.standin.post_line("room", "after close requests")
    c.expect_faded("room", "after close requests")
    buddy = c.standin.windows["buddy"]
    c.standin.front("buddy")
    c.tintwell.wait_watched(c.standin.box("room"), buddy["input"], buddy["log"], what="buddy in front")
    c.standin.post_line("buddy", "an Instant Message after close requests")
    c.expect_faded("buddy", "an Instant Message after close requests")
    c.expect_box("buddy", "")
    c.standin.front("room")
    c.wait_hooks("room", "-", "-", what="the chat room in front again")

    c.tintwell.click("Label2")  # "mini."
    c.driver.step("wait-shown", c.tintwell.form, 0, WAIT_MS, timeout=STEP)
    again = c.session.start_program("tintwell-again", c.tintwell.exe, [])
    status = c.session.wait_exit(again, WAIT)
    if status != 0:
        raise E2EError(f"the second start ended with status {status}, expected 0")
    c.driver.step("wait-shown", c.tintwell.form, 1, WAIT_MS, timeout=STEP)
    c.tintwell.click("Label2")
    c.driver.step("wait-shown", c.tintwell.form, 0, WAIT_MS, timeout=STEP)
    c.tintwell.restore_from_tray()


def switches_each_alone(c):
    """Chat off leaves chat lines alone while Instant Messages are faded, and the reverse."""
    c.standin.front("buddy")
    try:
        c.tintwell.set_switches(chat=False, im=True)
        c.standin.post_line("room", "chat is off")
        c.standin.expect_sent(sent("room", "chat is off"))
        c.standin.post_line("buddy", "im is on")
        c.expect_faded("buddy", "im is on")

        c.tintwell.set_switches(chat=True, im=False)
        c.standin.post_line("room", "chat is on")
        c.expect_faded("room", "chat is on")
        # An Instant Message box does not send on Enter: with fading off the line stays.
        c.standin.post_line("buddy", "im is off")
        c.standin.expect_sent()
        c.expect_box("buddy", "im is off")
        c.standin.set_text("buddy", "")
    finally:
        c.tintwell.set_switches(chat=True, im=True)
        c.standin.front("room")


def lines_left_alone_and_code_page(c):
    """Faded, empty and blank lines go out unchanged; the ANSI code page's letters survive the fade."""
    for line in ("<FONT color=#00ff00>already faded", "<font COLOR=#123456>b<Font Color=#ABCDEF>c", "   "):
        c.standin.post_line("room", line)
        c.standin.expect_sent(sent("room", line))
    c.standin.post_line("room", "")
    c.standin.expect_sent()
    c.expect_box("room", "")
    # A tab is not a space: the line is faded. "é" is the byte 0xE9 in cp1252, before and after.
    for line in ("café", "\t"):
        c.standin.post_line("room", line)
        c.expect_faded("room", line)
    if "\xe9" not in c.faded("café")[0]:
        raise E2EError(f"the faded line {c.faded('café')[0]!r} lost the é")


def front_window_moves_the_hooks(c):
    """Another document window in front detaches the Instant Message hooks within a tick; the chat hook stays."""
    c.standin.front("buddy")
    buddy = c.standin.windows["buddy"]
    c.tintwell.wait_watched(c.standin.box("room"), buddy["input"], buddy["log"], what="buddy in front")
    c.standin.front("welcome")
    c.wait_hooks("room", "-", "-", what="the welcome window brought to the front")
    c.standin.post_line("buddy", "behind the welcome window")
    c.standin.post_line("room", "the chat hook stays")
    c.expect_faded("room", "the chat hook stays")
    c.expect_box("buddy", "behind the welcome window")
    c.standin.set_text("buddy", "")
    c.standin.front("room")


def client_closes_and_returns(c):
    """The chat client closing leaves Tintwell running with its hooks detached; a new client is hooked again."""
    c.standin.quit()
    c.tintwell.wait_watched("0x0", "0x0", "0x0", what="the client closed")
    if not c.tintwell.running() or c.tintwell.info()["shown"] != "1":
        raise E2EError("tintwell.exe did not keep running when the client closed")
    c.standin = StandIn(c.session, c.driver, c.standin_exe, name="standin-again").start()
    c.wait_hooks("room", "-", "-", what="a new client started")
    c.standin.post_line("room", "a new client")
    c.expect_faded("room", "a new client")


@contextlib.contextmanager
def each_route_sending_on_enter(c):
    """Gives the routes of an Enter in turn, the chat room and both kinds of Instant Message: each window is
    brought to the front, the hooks follow it, its Enter sends as the chat room's does (as the client's do when
    nothing takes the line first), and its tag is yielded. Afterwards the chat room is in front and the Instant
    Message windows send only through Send again."""
    def routes():
        buddy = c.standin.windows["buddy"]
        for tag, watched in (("room", c.boxes("room", "-", "-")),
                             ("buddy", [c.standin.box("room"), buddy["input"], buddy["log"]]),
                             ("pal", c.boxes("room", "-", "pal"))):
            c.standin.front(tag)
            c.tintwell.wait_watched(*watched, what=f"{tag} in front")
            c.standin.command(f"enter-sends {tag} on")
            yield tag
            c.standin.command(f"enter-sends {tag} off")

    try:
        yield routes()
    finally:
        c.standin.front("room")
        for tag in ("buddy", "pal"):
            c.standin.command(f"enter-sends {tag} off")


def busy_past_the_wait_in_each_route(c):
    """Tintwell busy inside the pipeline past the hook's wait while the user presses Enter and types on, in the
    chat room and both kinds of Instant Message: the client sends the line once, as typed; what was typed
    afterwards stays in the box; nothing is sent when Tintwell goes on; the next line is faded.

    Busy as a user makes it: a click on "open" waits in its queue (put there while it was stopped for a
    moment) when the Enter's report comes, so the fade's event processing opens the file dialog. The
    Instant Message windows send on Enter here, as the client's do when nothing takes the line first.
    """
    c.tintwell.set_count(5)  # from four colours on, the fade lets pending events run
    c.count = 5
    pid = c.tintwell.unix_pid()
    with each_route_sending_on_enter(c) as routes:
        for tag in routes:
            c.standin.watch_enter()
            line = f"Busy Tintwell, line for {tag}"
            c.standin.set_text(tag, line)
            os.kill(pid, signal.SIGSTOP)
            try:
                c.tintwell.post_click("Label9")
                c.driver.step("post-enter", c.standin.box(tag), "keydown")
                # The client takes the Enter off its queue and sends its report, which waits for Tintwell.
                c.standin.wait_enter_in_hooks(HOOK_TIMEOUT + WINE_SLACK)
            finally:
                os.kill(pid, signal.SIGCONT)
            dialog = c.driver.value("wait-window", DIALOG_CLASS, WAIT_MS, c.tintwell.pid, timeout=STEP)[0]
            waited = c.standin.time_to_send(tag, line, HOOK_TIMEOUT + WINE_SLACK)
            print(f"    {tag}: the client sent the line as typed {waited:.1f} s after the freeze ended",
                  flush=True)
            c.standin.type_text(tag, "typed on")
            c.driver.step("post", dialog, WM_COMMAND, IDCANCEL, 0)
            c.driver.step("wait-gone", dialog, WAIT_MS, timeout=STEP)
            c.driver.step("sync", c.tintwell.form)  # the pipeline has ended
            c.standin.expect_sent(sent(tag, line))
            c.expect_box(tag, "typed on")
            c.standin.set_text(tag, "")
            c.standin.post_line(tag, f"Next line for {tag}")
            c.expect_faded(tag, f"Next line for {tag}")


def slow_client_past_the_wait_sends_the_line_once(c):
    """The client's thread answers Tintwell's read of the box so slowly that its wait for the report ends
    meanwhile, in the chat room and both kinds of Instant Message: the client sends the line once, as typed;
    Tintwell's answer, written after the wait, is never made; the next line is faded."""
    c.tintwell.set_count(2)
    c.count = 2
    with each_route_sending_on_enter(c) as routes:
        for tag in routes:
            line = f"Slow client in {tag}"
            c.standin.set_text(tag, line)
            # Each of the two reads within Tintwell's bound on a read, both past the client's wait.
            c.standin.command(f"slow-read {tag} {int((HOOK_TIMEOUT + 0.2) * 1000 / 2)}")
            c.driver.step("post-enter", c.standin.box(tag), "keydown")
            c.standin.time_to_send(tag, line, HOOK_TIMEOUT + WINE_SLACK)
            c.driver.step("sync", c.tintwell.form)
            c.standin.sync()
            c.standin.expect_sent(sent(tag, line))
            c.expect_box(tag, "")
            c.standin.post_line(tag, f"Next line for {tag}")
            c.expect_faded(tag, f"Next line for {tag}")


class Staller:
    """Stops and resumes a Linux process at random, in a thread of its own, until stopped: mostly short
    stalls, now and then one past the hook's wait; and, asked to (now), one right away. The process always
    runs again at the end."""

    def __init__(self, pid, rng, long_share):
        self.pid = pid
        self.rng = rng
        self.long_share = long_share
        self.done = threading.Event()
        self.lock = threading.Lock()  # one stall at a time
        self.stalls = {"short": 0, "long": 0, "at Enter": 0}
        self.threads = [threading.Thread(target=self._run, daemon=True)]

    def __enter__(self):
        self.threads[0].start()
        return self

    def __exit__(self, *_):
        self.done.set()
        for thread in self.threads:
            thread.join()
        os.kill(self.pid, signal.SIGCONT)

    def now(self, length):
        """A stall of length seconds, begun at once (in a thread of its own)."""
        self.stalls["at Enter"] += 1
        thread = threading.Thread(target=self._stall, args=(length,), daemon=True)
        self.threads.append(thread)
        thread.start()

    def _stall(self, length):
        with self.lock:
            try:
                os.kill(self.pid, signal.SIGSTOP)
                self.done.wait(length)
            finally:
                os.kill(self.pid, signal.SIGCONT)

    def _run(self):
        try:
            while not self.done.wait(self.rng.uniform(0.01, 0.5)):
                long = self.rng.random() < self.long_share
                self.stalls["long" if long else "short"] += 1
                self._stall(self.rng.uniform(HOOK_TIMEOUT + 0.05, HOOK_TIMEOUT + 1.5) if long
                            else self.rng.uniform(0.002, 0.4))
        except ProcessLookupError:
            pass


def lines_go_out_once_while_tintwell_stalls(c):
    """Tintwell stopped and resumed at random (short stalls and stalls past the hook's wait) while the user
    types line after line in the chat room and both kinds of Instant Message, pressing Enter with the
    keyboard and now and then typing on at once: every line goes out exactly once, in order, faded or as
    typed; each box ends as the user left it; nothing arrives once Tintwell runs again.

    The Instant Message windows send on Enter here (as the client's do when nothing takes the line first),
    so every Enter sends a line one way or the other. --stall-lines sets the lines per route, --seed the
    random choices (printed, to run a failure again).
    """
    seed = c.options.seed if c.options.seed is not None else random.randrange(1 << 30)
    rng = random.Random(seed)
    print(f"    seed {seed}, {c.options.stall_lines} lines per route", flush=True)
    c.tintwell.set_count(5)  # events run during the fade too
    c.count = 5
    pid = c.tintwell.unix_pid()
    words = ["fade", "caf\u00e9", "hello", "42!", "<b>", "tab\there", "spaces  two", "\u00bd", "last"]
    counts = {"faded": 0, "typed": 0, "typed on": 0}
    sent_all = []
    with each_route_sending_on_enter(c) as routes:
        for tag in routes:
            c.standin.command(f"focus {tag}")
            lines = [f"{n} {tag} " + " ".join(rng.sample(words, 3)) for n in range(c.options.stall_lines)]
            faded = c.faded(*lines)
            with Staller(pid, rng, long_share=0.15) as staller:
                for line, fade in zip(lines, faded):
                    c.standin.set_text(tag, line)
                    c.standin.command(f"focus {tag}")
                    window = fields(c.driver.value("info", c.standin.frame))["xwindow"]
                    c.session.run_tool(["xdotool", "windowfocus", "--sync", window])
                    c.session.run_tool(["xdotool", "key", "Return"])
                    if rng.random() < 0.25:
                        # Stopped as the Enter is reported, until about when the client stops waiting:
                        # the answer comes just in time, or just too late.
                        staller.now(rng.uniform(HOOK_TIMEOUT - 0.4, HOOK_TIMEOUT + 0.4))
                    typed_on = rng.random() < 0.3
                    if typed_on:
                        c.session.run_tool(["xdotool", "type", "--delay", "5", "typed on"])
                    went = c.standin.transcript.wait_for(
                        r"", HOOK_TIMEOUT + WINE_SLACK + 2, f"the line {line!r} in the transcript",
                        [c.standin.program]).string
                    wanted = {sent(tag, line): "typed", sent(tag, fade): "faded"}
                    if went not in wanted:
                        raise E2EError(f"seed {seed}: sent {went!r} for the line {line!r}")
                    counts[wanted[went]] += 1
                    sent_all.append(went)
                    c.standin.transcript.mark()
                    box = "typed on" if typed_on else ""
                    deadline = time.monotonic() + HOOK_TIMEOUT + WINE_SLACK
                    while c.standin.text_of(tag) != box and time.monotonic() < deadline:
                        time.sleep(0.02)
                    c.standin.sync()
                    if c.standin.transcript.new_lines():
                        raise E2EError(f"seed {seed}: the line {line!r} went out again: "
                                       f"{c.standin.transcript.new_lines()}")
                    if c.standin.text_of(tag) != box:
                        raise E2EError(f"seed {seed}: after {line!r} {tag}'s box holds {c.standin.text_of(tag)!r}, "
                                       f"the user left {box!r} there")
                    if typed_on:
                        counts["typed on"] += 1
                        c.standin.set_text(tag, "")
            print(f"    {tag}: {staller.stalls['short']} short stalls, {staller.stalls['long']} past the wait, "
                  f"{staller.stalls['at Enter']} from Enter to about the wait's end", flush=True)
    # Running again, Tintwell finishes what it was doing: nothing more goes out, no box changes.
    c.driver.step("sync", c.tintwell.form)
    time.sleep(0.5)
    c.standin.sync()
    c.standin.expect_sent()
    for tag in ("room", "buddy", "pal"):
        c.expect_box(tag, "")
    print(f"    {counts['faded']} lines faded, {counts['typed']} as typed, {counts['typed on']} typed on at once",
          flush=True)


def tintwell_frozen_then_killed(c):
    """Frozen, Tintwell costs the client at most one hook timeout per Enter; killed while the client waits,
    the line goes out once as typed; killed, nothing at all."""
    pid = c.tintwell.unix_pid()
    bound = HOOK_TIMEOUT + WINE_SLACK
    c.standin.watch_enter()
    os.kill(pid, signal.SIGSTOP)
    try:
        started = time.monotonic()
        c.standin.post_line("room", "while frozen", "keydown")
        waited = c.standin.time_to_send("room", "while frozen", bound)
        # The key-down's report, then the character's: the client is free once both are done.
        c.standin.sync()
        busy = time.monotonic() - started
        c.standin.expect_sent(sent("room", "while frozen"))
        # Counted, not timed: a message the hook held for a report waited a whole hook timeout, the others
        # pass at once, so half a timeout tells them apart however loaded the machine is.
        holds = c.standin.enter_holds()
        print(f"    frozen: the client sent the plain line after {waited:.1f} s and was free again "
              f"after {busy:.1f} s; the hooks held " + ", ".join(f"the {kind} {ms} ms" for kind, ms in holds),
              flush=True)
        waits = [kind for kind, ms in holds if ms >= HOOK_TIMEOUT * 1000 / 2]
        if [kind for kind, _ in holds] != ["keydown", "char"] or waits != ["keydown"]:
            raise E2EError(f"one Enter should wait once, on its key-down; the hooks held its messages {holds} "
                           f"(kind, ms)")
        c.standin.type_text("room", "typed on")
    finally:
        os.kill(pid, signal.SIGCONT)
    # Thawed, the program never sees the report its client gave up on: nothing is sent, the box keeps
    # what was typed; then it fades again.
    c.driver.step("sync", c.tintwell.form)
    c.standin.expect_sent()
    c.expect_box("room", "typed on")
    c.standin.set_text("room", "")
    c.standin.post_line("room", "thawed")
    c.expect_faded("room", "thawed")

    # Killed while the client waits for its report of an Enter, the user typing on: the line goes out
    # once, as typed, and what was typed stays.
    c.standin.watch_enter()
    c.standin.set_text("room", "killed mid-Enter")
    os.kill(pid, signal.SIGSTOP)
    c.driver.step("post-enter", c.standin.box("room"), "keydown")
    c.standin.wait_enter_in_hooks(HOOK_TIMEOUT + WINE_SLACK)
    c.driver.step("terminate", c.tintwell.pid)
    c.tintwell.wait_exit("TerminateProcess")
    c.standin.type_text("room", "typed on")
    c.standin.expect_sent(sent("room", "killed mid-Enter"))
    c.expect_box("room", "typed on")
    c.standin.set_text("room", "")
    c.standin.post_line("room", "after the kill")
    waited = c.standin.time_to_send("room", "after the kill", bound)
    print(f"    killed: the client sent the plain line after {waited:.1f} s", flush=True)
    c.standin.expect_sent(sent("room", "after the kill"))
    c.standin.type_line("room", "still typing")
    c.standin.expect_sent(sent("room", "still typing"))


SCENARIOS = [
    hooking_off_at_start_then_on,
    hooking_off_again,
    chat_room_counts_and_palette,
    fades_while_in_the_tray,
    instant_messages_both_kinds,
    forged_reports_change_nothing,
    close_requests_to_every_window_but_the_main_one,
    busy_past_the_wait_in_each_route,
    slow_client_past_the_wait_sends_the_line_once,
    lines_go_out_once_while_tintwell_stalls,
    switches_each_alone,
    lines_left_alone_and_code_page,
    front_window_moves_the_hooks,
    client_closes_and_returns,
    tintwell_frozen_then_killed,
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="folder with tintwell.exe and tintwell-hook.dll")
    parser.add_argument("--e2e-bin", required=True, help="folder with standin-client.exe and e2e-driver.exe")
    parser.add_argument("--stall-lines", type=int, default=4,
                        help="lines per route while Tintwell stalls at random (default 4)")
    parser.add_argument("--seed", type=int, help="the random choices of the stalls and lines")
    scenario_options(parser)
    options = parser.parse_args()
    if first_missing([os.path.join(options.bin, "tintwell.exe"), os.path.join(options.bin, "tintwell-hook.dll"),
                      os.path.join(options.e2e_bin, "e2e-driver.exe"),
                      os.path.join(options.e2e_bin, "standin-client.exe")]):
        return 1

    def setup(session):
        context = Context(session, options)
        context.start()
        return context

    def after_failure(context):
        if context.tintwell.running() and context.standin.running():
            return True
        print("tintwell.exe or the stand-in has exited; stopping", flush=True)
        return False

    def teardown(context):
        if context.standin.running():
            context.standin.quit()

    return run_scenarios(SCENARIOS, options, setup, after_failure, teardown)

if __name__ == "__main__":
    sys.exit(main())
