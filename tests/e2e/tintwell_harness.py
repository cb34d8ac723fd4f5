"""Test harness for tintwell.exe under Wine: the driver, the running program and its elements, the stand-in client.

The classes here drive real programs in a WineSession: Driver runs
e2e-driver.exe steps, Tintwell starts tintwell.exe and works its window the
way a user does (clicks, scroll bars, the options menu), StandIn runs the
stand-in chat client and reads its transcript, and Fader asks
tintwell-fade.exe for the markup a palette gives. Every wait is bounded and
every failure raises E2EError saying what was expected and what came.
"""

import itertools
import os
import time

from wine_session import E2EError, LineFile, WineSession

# Bound on every wait.
WAIT = 20.0
WAIT_MS = str(int(WAIT * 1000))

# Window classes and messages of the program.
FORM_CLASS = "TintwellForm1"
TRAY_WINDOW_CLASS = "TintwellMessageWindow"
TRAY_CALLBACK = 0x8000 + 1  # WM_APP + 1
WM_LBUTTONDBLCLK = 0x0203

# The stand-in client's main window.
FRAME_CLASS = "AOL Frame25"
FRAME_CAPTION = "Stand-in Chat Client"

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


def fields(words):
    """{"key": "value"} of words like key=value (words without "=" are left out).

    A text=... field is the last and takes the rest of the line, spaces included.
    """
    found = {}
    for n, word in enumerate(words):
        if word.startswith("text="):
            found["text"] = " ".join(words[n:])[len("text="):]
            break
        if "=" in word:
            key, value = word.split("=", 1)
            found[key] = value
    return found


class Driver:
    """Runs e2e-driver.exe: steps are lists of words, run in one driver process.

    The driver notes in a trace file when it begins and ends. A run that
    fails without a word and without having begun is one that Wine did not
    start; it is started again (twice at most), as nothing of it has run.
    """

    STARTS = 3

    def __init__(self, session, exe):
        self.session = session
        self.exe = require(exe)
        self.trace = LineFile(session.path("driver-trace.log"))
        session.env["E2E_DRIVER_TRACE"] = session.windows_path(self.trace.path)

    def __call__(self, *steps, timeout=WAIT + 10):
        args = []
        for step in steps:
            args += ([";"] if args else []) + [str(word) for word in step]
        for start in range(1, self.STARTS + 1):
            self.trace.mark()
            status, output = self.session.run(self.exe, args, timeout=timeout)
            if status == 0:
                return output
            if output.strip() or start == self.STARTS:
                break
            traced = self.trace.new_lines()
            if traced:
                output = "no output; its trace:\n  " + "\n  ".join(traced)
                break
            print(f"    note: Wine did not start the driver for {' '.join(args)} (status {status}); "
                  f"starting it again", flush=True)
        raise E2EError(f"driver {' '.join(args)}: status {status}: {output.strip() or 'no output'}")

    def lines(self, *steps, prefix):
        """The words of each output line that starts with prefix."""
        return [line.split()[1:] for line in self(*steps).splitlines() if line.split()[:1] == [prefix]]

    def text(self, window):
        output = self(["gettext", window])
        return output.splitlines()[0][len("text "):].rstrip("\r")


class Tintwell:
    """tintwell.exe running in the session, its main window and elements."""

    def __init__(self, session, driver, exe):
        self.session = session
        self.driver = driver
        self.exe = require(exe)
        self.hook_dll = session.windows_path(require(os.path.join(os.path.dirname(exe), "tintwell-hook.dll")))
        self.program = None
        self.form = None
        self.elements = {}
        self.pid = None      # the Windows process id
        self.selected = 1    # the swatch selected now (co1 at start)

    def start(self):
        self.program = self.session.start_program("tintwell", self.exe, [])
        try:
            self.form = self.driver(["wait-window", FORM_CLASS, WAIT_MS]).split()[1]
        except E2EError as error:
            raise E2EError(f"no shown window of class {FORM_CLASS} after starting tintwell.exe: {error}; "
                           f"its output:\n{self.program.output()[-2000:]}") from None
        self.elements = {words[0]: fields(words[1:]) for words in self.driver.lines(["elements", self.form],
                                                                                    prefix="element")}
        self.pid = self.info()["pid"]
        self.selected = 1
        return self

    def running(self):
        return self.program is not None and self.program.running()

    def unix_pid(self):
        """The Linux process that runs tintwell.exe (Wine runs it in the process it was started as)."""
        pid = self.program.popen.pid
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            command = f.read().split(b"\0")[0].decode("latin-1")
        if not command.lower().endswith("tintwell.exe"):
            raise E2EError(f"process {pid} runs {command!r}, not tintwell.exe")
        return pid

    def wait_exit(self, what):
        try:
            return self.program.popen.wait(timeout=WAIT)
        except Exception:
            raise E2EError(f"tintwell.exe still runs {WAIT:.0f} s after {what}") from None

    # -- the window -----------------------------------------------------------

    def hwnd(self, name):
        return self.elements[name]["hwnd"]

    def info(self, window=None):
        words = self.driver(["info", window or self.form]).split()
        return fields(words[1:])

    def caption(self, name):
        return self.driver.text(self.hwnd(name))

    def captions(self, *names):
        steps = [["gettext", self.hwnd(name)] for name in names]
        texts = [line[len("text "):].rstrip("\r") for line in self.driver(*steps).splitlines()
                 if line.startswith("text ")]
        return dict(zip(names, texts))

    def click(self, name):
        """A click on an element: the press and the release, sent."""
        self.driver(["click", self.hwnd(name)])

    def post_click(self, name):
        """A click that does not return at once (a menu) or ends the program: posted."""
        self.driver(["post-click", self.hwnd(name)])

    def scroll(self, name, code, position=None):
        step = ["scroll", self.form, self.hwnd(name), code] + ([position] if position is not None else [])
        self.driver(step)

    def position(self, name):
        return int(self.driver(["sbpos", self.hwnd(name)]).split()[1])

    def count(self):
        """The colour count as Label3 shows it, checked against VScroll1 (8 at the top, 2 at the bottom)."""
        output = self.driver(["gettext", self.hwnd("Label3")], ["sbpos", self.hwnd("VScroll1")]).splitlines()
        caption = output[0][len("text "):].rstrip("\r")
        position = int(output[1].split()[1])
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
        steps = [["scroll", self.form, self.hwnd(f"HScroll{n}"), "thumb", value]
                 for n, value in ((1, red), (2, green), (3, blue))]
        steps += [["sbpos", self.hwnd(f"HScroll{n}")] for n in (1, 2, 3)]
        positions = [int(words[0]) for words in self.driver.lines(*steps, prefix="pos")]
        if positions != [red, green, blue]:
            raise E2EError(f"sliders for co{swatch}: expected {[red, green, blue]}, they stand at {positions}")

    def pick_option(self, item):
        """Opens the options menu with a click on "options" and chooses item (1 or 2) with the keyboard."""
        self.post_click("Label7")
        self.driver(["menu-pick", item, WAIT_MS])

    def switches(self):
        texts = self.captions("Label5", "Label6")
        return texts["Label5"], texts["Label6"]

    def set_switches(self, chat, im):
        """Sets the chat-room and Instant Message switches (True: on) through the options menu."""
        for item, name, on, wanted in ((1, "Label5", "chat auto: on", chat), (2, "Label6", "i.m auto: on", im)):
            if (self.caption(name) == on) != wanted:
                self.pick_option(item)
        chat_caption, im_caption = self.switches()
        expected = ("chat auto: on" if chat else "chat auto: off", "i.m auto: on" if im else "i.m auto: off")
        if (chat_caption, im_caption) != expected:
            raise E2EError(f"switch captions: expected {expected}, got {(chat_caption, im_caption)}")

    def hooking(self, on):
        """Switches hooking on or off with a click on Label1 ("on" while it is off)."""
        if (self.caption("Label1") == "off") != on:
            self.click("Label1")
        caption = self.caption("Label1")
        if caption != ("off" if on else "on"):
            raise E2EError(f"Label1 reads {caption!r} after switching hooking {'on' if on else 'off'}")

    # -- the hooks ------------------------------------------------------------

    def watched(self):
        """The windows the program's three hooks watch now, as the hook DLL's table holds them."""
        return sorted(words.get("watched") for words in
                      (fields(line) for line in self.driver.lines(["hook-table", self.hook_dll], prefix="slot"))
                      if words.get("owner") == self.pid)

    def wait_watched(self, *windows, what):
        """Waits (bounded) until the three hooks watch exactly these windows, 0x0 for a detached one."""
        try:
            self.driver(["wait-watched", self.hook_dll, self.pid, WAIT_MS] + list(windows))
        except E2EError:
            raise E2EError(f"{what}: the hooks should watch {sorted(windows)}, "
                           f"they watch {self.watched()}") from None


class StandIn:
    """The stand-in chat client, its document windows, log and transcript."""

    def __init__(self, session, driver, exe, name="standin"):
        self.session = session
        self.driver = driver
        self.exe = require(exe)
        self.name = name
        self.markers = itertools.count(1)
        self.program = None
        self.log = None
        self.transcript = None
        self.frame = None
        self.windows = {}

    def start(self, documents=DOCUMENTS):
        log = self.session.path(f"{self.name}.log")
        transcript = self.session.path(f"{self.name}-transcript.txt")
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

    def box(self, tag):
        return self.windows[tag]["input"]

    def command(self, text):
        self.driver(["command", FRAME_CLASS, text])

    def front(self, tag):
        self.command(f"front {tag}")

    def quit(self):
        self.command("quit")
        self.session.wait_exit(self.program, WAIT)

    def sync(self):
        """Returns once the stand-in has handled everything posted to its thread so far."""
        number = next(self.markers)
        self.driver(["marker", self.frame, number])
        self.log.wait_for(rf"^marker {number}$", WAIT, f"marker {number}", [self.program])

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

    def post_line(self, tag, text, which="both"):
        """Writes text (cp1252) into a box and posts the Enter key to it."""
        box = self.box(tag)
        self.driver(["settext-hex", box, text.encode("cp1252").hex().upper() or "-"], ["post-enter", box, which])

    def type_line(self, tag, text):
        """Types text and Enter into a box with real keyboard input on the X display."""
        self.command(f"focus {tag}")
        window = self.session.run_tool(["xdotool", "search", "--name", FRAME_CAPTION]).split()[0]
        self.session.run_tool(["xdotool", "windowfocus", "--sync", window])
        self.session.run_tool(["xdotool", "type", "--delay", "20", text])
        self.session.run_tool(["xdotool", "key", "Return"])

    def text_of(self, tag):
        """The box's text, decoded from cp1252."""
        output = self.driver(["gettext-hex", self.box(tag)])
        return bytes.fromhex(output.split()[1] if len(output.split()) > 1 else "").decode("cp1252")


class Fader:
    """The markup tintwell-fade.exe (the program's own fade engine) makes, run in the same session."""

    def __init__(self, session, exe):
        self.session = session
        self.exe = require(exe)

    def markup(self, colours, count, *lines):
        """The faded form of each line with the first count of colours ("RRGGBB" each)."""
        source = self.session.path("fade-input.txt")
        with open(source, "wb") as f:
            f.write("".join(line + "\n" for line in lines).encode("utf-8"))
        status, output = self.session.run(self.exe, ["--colors", ",".join(colours), "--count", str(count)],
                                          timeout=WAIT, input_path=source)
        # The session reads output as latin-1; the command writes UTF-8.
        faded = output.encode("latin-1").decode("utf-8", "replace").replace("\r\n", "\n").split("\n")[:len(lines)]
        if status != 0 or len(faded) != len(lines):
            raise E2EError(f"tintwell-fade --colors {','.join(colours)} --count {count}: status {status}: {output}")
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


def run_scenarios(scenarios, keep, setup, after_failure=None, teardown=None):
    """Runs the scenarios in order in one Wine session and gives the exit status.

    setup(session) makes the context every scenario receives. After a failed
    scenario, after_failure(context) may answer False to stop the run;
    teardown(context) runs once the scenarios are over. Prints a PASS or
    FAIL line per scenario and a last line with the verdict.
    """
    started = time.monotonic()
    failures = 0
    try:
        with WineSession(keep=keep) as session:
            context = setup(session)
            for scenario in scenarios:
                begun = time.monotonic()
                try:
                    scenario(context)
                    print(f"PASS {scenario.__name__} ({time.monotonic() - begun:.1f} s)", flush=True)
                except E2EError as error:
                    failures += 1
                    print(f"FAIL {scenario.__name__}: {error}", flush=True)
                    if after_failure is not None and not after_failure(context):
                        break
            if teardown is not None:
                teardown(context)
    except E2EError as error:
        print(f"FAIL setup: {error}", flush=True)
        failures += 1
    print(f"{'FAILED' if failures else 'PASSED'} in {time.monotonic() - started:.1f} s", flush=True)
    return 1 if failures else 0
