"""Test harness for tintwell.exe under Wine: the running program and its elements, the stand-in client.

The classes here drive real programs in a WineSession through its one
Driver: Tintwell starts tintwell.exe and works its window the way a user
does (clicks, scroll bars, the options menu), StandIn runs the stand-in chat
client and reads its transcript, and Fader asks tintwell-fade's command (run
in the driver) for the markup a palette gives. Caption texts come from the
program itself (the driver's "captions" and "elements" steps), never from
here. Every wait is bounded and every failure raises E2EError saying what
was expected and what came.
"""

import itertools
import os
import re
import time

from wine_harness import E2EError, LineFile, WineSession, fields

# Bound on every wait.
WAIT = 20.0
WAIT_MS = str(int(WAIT * 1000))
# Bound on a driver step that itself waits up to WAIT.
STEP = WAIT + 10

WM_LBUTTONDBLCLK = 0x0203

# The system's file dialog: its class and the control IDs of its file name box
# (cmb13) and its Open button (IDOK).
DIALOG_CLASS = "#32770"
FILE_NAME_BOX = "1148"
OK_BUTTON = "1"
BM_CLICK = 0x00F5

# The stand-in client's main window.
FRAME_CLASS = "AOL Frame25"

# Document windows of the stand-in, oldest first (so the chat room is in front).
DOCUMENTS = [
    ("other", "welcome", "Welcome"),
    ("im2", "pal", "Ins: Pal"),
    ("im1", "buddy", "Buddy - Instant Message"),
    ("chat", "room", "Lobby"),
]


def require(path):
    if not os.path.isfile(path):
        raise E2EError(f"{path} is missing: build the win64 preset first")
    return path


def captions(driver):
    """The program's caption texts by key ("chat-auto-on": ...), as the driver reports them."""
    return {words[1]: words[2] for words in driver.step("captions")}


def names(driver):
    """The program's window classes and tray message by key ("form-class": ...), from the driver."""
    return {words[1]: words[2] for words in driver.step("names")}


class Tintwell:
    """tintwell.exe running in the session, its main window and elements."""

    def __init__(self, session, driver, exe):
        self.session = session
        self.driver = driver
        self.exe = require(exe)
        self.captions = captions(driver)
        self.names = names(driver)
        self.program = None
        self.form = None
        self.elements = {}
        self.pid = None      # the Windows process id
        self.selected = 1    # the swatch selected now (co1 at start)

    def start(self):
        self.program = self.session.start_program("tintwell", self.exe, [])
        try:
            self.form = self.driver.value("wait-window", self.names["form-class"], WAIT_MS, timeout=STEP)[0]
        except E2EError as error:
            raise E2EError(f"no shown window of class {self.names['form-class']} after starting tintwell.exe: {error}; "
                           f"its output:\n{self.program.output()[-2000:]}") from None
        self.elements = self.read_elements()
        self.pid = self.info()["pid"]
        self.selected = 1
        return self

    def read_elements(self):
        """{name: fields} of every row of the element table beside its child window."""
        return {words[1]: fields(words[2:]) for words in self.driver.step("elements", self.form)}

    def running(self):
        return self.program is not None and self.program.running()

    def unix_pid(self):
        """The Linux process that runs tintwell.exe."""
        return self.session.unix_pid(self.program, "tintwell.exe")

    def wait_exit(self, what):
        try:
            return self.program.popen.wait(timeout=WAIT)
        except Exception:
            raise E2EError(f"tintwell.exe still runs {WAIT:.0f} s after {what}") from None

    # -- the window -----------------------------------------------------------

    def hwnd(self, name):
        return self.elements[name]["hwnd"]

    def info(self, window=None):
        return fields(self.driver.value("info", window or self.form))

    def caption(self, name):
        return self.driver.value("gettext", self.hwnd(name))[0]

    def click(self, name):
        """A click on an element: the press and the release, sent."""
        self.driver.step("click", self.hwnd(name))

    def post_click(self, name):
        """A click that does not return at once (a menu, a dialog) or ends the program: posted."""
        self.driver.step("post-click", self.hwnd(name))

    def scroll(self, name, code, position=None):
        self.driver.step("scroll", self.form, self.hwnd(name), code, *([position] if position is not None else []))

    def position(self, name):
        return int(self.driver.value("sbpos", self.hwnd(name))[0])

    def count(self):
        """The colour count as Label3 shows it, checked against VScroll1 (8 at the top, 2 at the bottom)."""
        caption = self.caption("Label3")
        position = self.position("VScroll1")
        if caption != str(8 - position):
            raise E2EError(f"Label3 shows {caption!r} while VScroll1 stands at position {position} "
                           f"(count {8 - position})")
        return int(caption)

    def set_count(self, count):
        self.scroll("VScroll1", "thumb", 8 - count)
        if self.count() != count:
            raise E2EError(f"VScroll1 moved to count {count}, yet the count is {self.count()}")

    def set_colour(self, swatch, rgb):
        """Makes swatch (1..8) the colour rgb ("RRGGBB") as a user does: select it, move the three sliders."""
        if self.selected != swatch:
            self.click(f"co{swatch}")
            self.selected = swatch
        red, green, blue = (int(rgb[i:i + 2], 16) for i in (0, 2, 4))
        for n, value in ((1, red), (2, green), (3, blue)):
            self.scroll(f"HScroll{n}", "thumb", value)
        positions = [self.position(f"HScroll{n}") for n in (1, 2, 3)]
        if positions != [red, green, blue]:
            raise E2EError(f"sliders for co{swatch}: expected {[red, green, blue]}, they stand at {positions}")

    def restore_from_tray(self):
        """A double-click on the tray icon, as the icon's window gets it; waits until the window is shown."""
        tray = self.driver.value("find", self.names["tray-window-class"], self.pid)[0]
        if tray == "0x0":
            raise E2EError("no tray icon window in the program")
        self.driver.step("post", tray, self.names["tray-callback"], 1, WM_LBUTTONDBLCLK)
        self.driver.step("wait-shown", self.form, 1, WAIT_MS, timeout=STEP)

    def pick_option(self, item):
        """Opens the options menu with a click on "options" and chooses item (1 or 2) with the keyboard."""
        self.post_click("Label7")
        self.driver.step("menu-pick", item, WAIT_MS, timeout=STEP)

    def switches(self):
        """The captions of the chat-room and Instant Message switches (Label5, Label6)."""
        return self.caption("Label5"), self.caption("Label6")

    def switch_captions(self, chat, im):
        """What Label5 and Label6 read with the switches so (True: on)."""
        return (self.captions["chat-auto-on" if chat else "chat-auto-off"],
                self.captions["im-auto-on" if im else "im-auto-off"])

    def set_switches(self, chat, im):
        """Sets the chat-room and Instant Message switches (True: on) through the options menu."""
        for item, name, on, wanted in ((1, "Label5", "chat-auto-on", chat), (2, "Label6", "im-auto-on", im)):
            if (self.caption(name) == self.captions[on]) != wanted:
                self.pick_option(item)
        expected = self.switch_captions(chat, im)
        if self.switches() != expected:
            raise E2EError(f"switch captions: expected {expected}, got {self.switches()}")

    def hooking(self, on):
        """Switches hooking on or off with a click on Label1 (which names what a click does)."""
        wanted = self.captions["hooking-is-on" if on else "hooking-is-off"]
        if self.caption("Label1") != wanted:
            self.click("Label1")
        if self.caption("Label1") != wanted:
            raise E2EError(f"Label1 reads {self.caption('Label1')!r} after switching hooking "
                           f"{'on' if on else 'off'}, expected {wanted!r}")

    def open_palette(self, name):
        """Opens a palette file of the fades folder as a user does: "open" (Label9), its name, Open."""
        self.post_click("Label9")
        dialog = self.driver.value("wait-window", DIALOG_CLASS, WAIT_MS, self.pid, timeout=STEP)[0]
        children = {}  # (class, control ID): window
        for words in self.driver.step("children", dialog):
            child = fields(words[2:])
            children[child["class"].lower(), child["id"]] = words[1]
        box, button = children.get(("comboboxex32", FILE_NAME_BOX)), children.get(("button", OK_BUTTON))
        if box is None or button is None:
            raise E2EError(f"the open dialog has no file name box or no Open button: {children}")
        self.driver.step("settext", box, name)
        self.driver.step("post", button, BM_CLICK, 0, 0)
        self.driver.step("wait-gone", dialog, WAIT_MS, timeout=STEP)

    # -- the hooks ------------------------------------------------------------

    def watched(self):
        """The windows the program's three hooks watch now, as the hook DLL's table holds them."""
        return sorted(slot.get("watched") for slot in (fields(words) for words in self.driver.step("hook-table"))
                      if slot.get("owner") == self.pid)

    def wait_watched(self, *windows, what):
        """Waits (bounded) until the three hooks watch exactly these windows, 0x0 for a detached one."""
        try:
            self.driver.step("wait-watched", self.pid, WAIT_MS, *windows, timeout=STEP)
        except E2EError:
            raise E2EError(f"{what}: the hooks should watch {sorted(windows)}, "
                           f"they watch {self.watched()}") from None


class StandIn:
    """The stand-in chat client, its document windows, log and transcript."""

    def __init__(self, session, driver, exe, name="standin", folder=None):
        """folder: where its log and transcript go (default: the session folder)."""
        self.session = session
        self.driver = driver
        self.exe = require(exe)
        self.name = name
        self.folder = folder or session.folder
        self.markers = itertools.count(1)
        self.program = None
        self.log = None
        self.transcript = None
        self.frame = None
        self.windows = {}

    def start(self, documents=DOCUMENTS):
        log = os.path.join(self.folder, f"{self.name}.log")
        transcript = os.path.join(self.folder, f"{self.name}-transcript.txt")
        args = ["--log", self.session.windows_path(log), "--transcript", self.session.windows_path(transcript)]
        for kind, tag, caption in documents:
            args += ["--cmd", f"open {kind} {tag} {caption}"]
        self.program = self.session.start_program(self.name, self.exe, args)
        self.log = LineFile(log)
        self.transcript = LineFile(transcript)
        ready = self.log.wait_for(r"^ready .*frame=(\S+)", WAIT, "ready line of the stand-in", [self.program])
        self.frame = ready.group(1)
        for line in self.log.all_lines():
            if line.startswith("error"):
                raise E2EError(f"stand-in: {line}")
            if line.startswith("window "):
                words = line.split()
                self.windows[words[1]] = fields(words[2:])
        self.log.mark()
        return self

    def running(self):
        return self.program is not None and self.program.running()

    def box(self, tag):
        return self.windows[tag]["input"]

    def command(self, text):
        self.driver.step("command", FRAME_CLASS, text)

    def front(self, tag):
        self.command(f"front {tag}")

    def quit(self):
        self.command("quit")
        self.session.wait_exit(self.program, WAIT)

    def sync(self):
        """Returns once the stand-in has handled everything posted to its thread so far.

        Two markers, one after the other: the first is handled after everything
        posted so far, the second after what handling those posted in turn (the
        character that TranslateMessage posts for a key-down).
        """
        for _ in range(2):
            number = next(self.markers)
            self.driver.step("marker", self.frame, number)
            self.log.wait_for(rf"^marker {number}$", WAIT, f"marker {number}", [self.program])

    def watch_enter(self):
        """Puts the stand-in's own hook in front of the hooks on its thread now: from here on its log tells each
        Enter going through them (enter_holds, wait_enter_in_hooks)."""
        self.command("watch-enter")
        self.log.mark()

    def wait_enter_in_hooks(self, timeout):
        """Returns once the stand-in's thread is inside a hook's wait for an Enter (a report sent and not yet
        answered); fails after timeout seconds."""
        deadline = time.monotonic() + timeout
        while True:
            number = next(self.markers)
            self.command(f"in-hooks {number}")
            answer = self.log.wait_for(rf"^in-hooks {number} ([01])$", WAIT, f"in-hooks {number}", [self.program])
            if answer.group(1) == "1":
                return
            if time.monotonic() >= deadline:
                raise E2EError(f"no Enter held in a hook's wait within {timeout:.0f} s; new log lines: "
                               f"{self.log.new_lines()[-10:]}")
            time.sleep(0.02)

    def enter_holds(self):
        """[("keydown" or "char", milliseconds)] for each Enter the hooks let go since watch_enter or the
        last call, in order."""
        holds = []
        for line in self.log.new_lines():
            match = re.match(r"^enter (keydown|char) passed ms=(\d+)$", line)
            if match:
                holds.append((match.group(1), int(match.group(2))))
        self.log.mark()
        return holds

    def expect_sent(self, *lines, timeout=WAIT):
        """The transcript's new lines are exactly these ("tag\\ttext", text in cp1252), once the stand-in is idle."""
        deadline = time.monotonic() + timeout
        while len(self.transcript.new_lines()) < len(lines) and time.monotonic() < deadline:
            if not self.program.running():
                raise E2EError("the stand-in exited")
            time.sleep(0.02)
        self.sync()
        got = self.transcript.new_lines()
        self.transcript.mark()
        if got != list(lines):
            raise E2EError("transcript:\n  expected " + ("\n           ".join(map(repr, lines)) or "nothing") +
                           "\n  got      " + ("\n           ".join(map(repr, got)) or "nothing"))

    def time_to_send(self, tag, text, timeout):
        """Seconds until the transcript gets the line "tag\ttext" (text in cp1252), waiting at most timeout."""
        started = time.monotonic()
        wanted = sent(tag, text)
        deadline = started + timeout
        while wanted not in self.transcript.new_lines():
            if time.monotonic() >= deadline:
                raise E2EError(f"no line {wanted!r} in the transcript within {timeout:.0f} s; new lines: "
                               f"{self.transcript.new_lines()}")
            time.sleep(0.01)
        return time.monotonic() - started

    def set_text(self, tag, text):
        """Writes text (cp1252) into a box, as its bytes."""
        self.driver.step("settext-hex", self.box(tag), text.encode("cp1252").hex().upper() or "-")

    def post_line(self, tag, text, which="both"):
        """Writes text (cp1252) into a box and posts the Enter key to it."""
        self.set_text(tag, text)
        self.driver.step("post-enter", self.box(tag), which)

    def type_line(self, tag, text):
        """Types text and Enter into a box with real keyboard input on the X display."""
        self.type_text(tag, text)
        self.session.run_tool(["xdotool", "key", "Return"])

    def type_text(self, tag, text):
        """Types text into a box with real keyboard input on the X display, then waits until the box has it."""
        self.command(f"focus {tag}")
        window = fields(self.driver.value("info", self.frame))["xwindow"]
        self.session.run_tool(["xdotool", "windowfocus", "--sync", window])
        self.session.run_tool(["xdotool", "type", "--delay", "20", text])
        # The keys reach the window through the X server and Wine, after xdotool has returned: wait
        # for the last of them (bounded), then for whatever they made the stand-in post.
        deadline = time.monotonic() + WAIT
        while not self.text_of(tag).endswith(text) and time.monotonic() < deadline:
            time.sleep(0.02)
        self.sync()

    def text_of(self, tag):
        """The box's text, decoded from cp1252."""
        return bytes.fromhex(self.driver.value("gettext-hex", self.box(tag))[0].strip("-")).decode("cp1252")


class Fader:
    """The markup of tintwell-fade's command (the program's own fade engine), run inside the driver."""

    def __init__(self, driver):
        self.driver = driver

    def markup(self, colours, count, *lines):
        """The faded form of each line with the first count of colours ("RRGGBB" each)."""
        args = ["--colors", ",".join(colours), "--count", count]
        answer = self.driver.step("fade-command", "".join(line + "\n" for line in lines), *args)
        faded = [words[1] for words in answer if words[0] == "out"]
        status = [words[1] for words in answer if words[0] == "status"]
        if status != ["0"] or len(faded) != len(lines):
            raise E2EError(f"tintwell-fade {' '.join(map(str, args))}: status {status}: {answer}")
        return faded


def sent(tag, text):
    """A transcript line as LineFile reads it: the tag, a tab and the text's cp1252 bytes."""
    return f"{tag}\t" + text.encode("cp1252").decode("latin-1")


def first_missing(paths):
    """The first of paths that is not a file, or None; printed as a setup failure."""
    for path in paths:
        if not os.path.isfile(path):
            print(f"FAIL setup: {path} is missing: build the win64 preset first")
            return path
    return None


def run_scenarios(scenarios, options, setup, after_failure=None, teardown=None):
    """Runs the scenarios in order in one Wine session and gives the exit status.

    setup(session) makes the context every scenario receives. After a failed
    scenario, after_failure(context) may answer False to stop the run;
    teardown(context) runs once the scenarios are over. Prints a PASS or
    FAIL line per scenario and last the counts. options.only, when set,
    names the scenarios to run; options.keep keeps the session folder.
    """
    chosen = [s for s in scenarios if not options.only or s.__name__ in options.only]
    unknown = set(options.only or ()) - {s.__name__ for s in scenarios}
    if unknown:
        print(f"FAIL setup: no scenario {', '.join(sorted(unknown))}")
        return 1
    started = time.monotonic()
    passed = failed = 0
    try:
        with WineSession(keep=options.keep) as session:
            context = setup(session)
            for scenario in chosen:
                begun = time.monotonic()
                try:
                    scenario(context)
                    passed += 1
                    print(f"PASS {scenario.__name__} ({time.monotonic() - begun:.1f} s)", flush=True)
                except E2EError as error:
                    failed += 1
                    print(f"FAIL {scenario.__name__}: {error}", flush=True)
                    if after_failure is not None and not after_failure(context):
                        break
            if teardown is not None:
                teardown(context)
    except E2EError as error:
        print(f"FAIL setup: {error}", flush=True)
        failed += 1
    print(f"{'FAILED' if failed else 'PASSED'} in {time.monotonic() - started:.1f} s", flush=True)
    print(f"{passed} passed, {failed} failed", flush=True)
    return 1 if failed or passed != len(chosen) else 0


def scenario_options(parser):
    """Adds the options every scenario runner takes: --keep and --only."""
    parser.add_argument("--keep", action="store_true", help="keep the session folder (prefix, logs)")
    parser.add_argument("--only", nargs="+", metavar="SCENARIO", help="run only these scenarios")

