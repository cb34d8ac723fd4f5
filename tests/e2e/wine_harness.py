#!/usr/bin/env python3
"""The one Wine harness: a throwaway prefix on a private X screen, programs in it, the driver, clean-up.

Every Windows program that runs on Linux here (the Win32 service tests, the
end-to-end tests, scripts/run.sh, scripts/screenshot.py, measure.py) runs in
a WineSession. A session:
  - makes a throwaway prefix: a copy of a booted template prefix when one is
    given (the template is booted once and kept, see below), else booted
    (about 15 s);
  - starts its own Xvfb (or uses a display it is given);
  - sets one environment for every program: WINEPREFIX, WINEDEBUG=-all,
    WINEDLLOVERRIDES (DLL_OVERRIDES), DISPLAY;
  - keeps one wineserver running for its whole life, with the prefix's
    services started before any program, so that no service holds a
    program's pipes;
  - starts programs in the background and waits, bounded, for their ready
    lines; runs console programs to their end, with pipes or on a
    pseudo-terminal (run_on_terminal: Wine's console, as in a terminal window);
  - on stop kills everything it started: `wineserver -k` for its own prefix,
    its programs' process groups, Xvfb, and orphans (the session is a child
    subreaper, so Wine's orphaned processes become its children).

Driver runs tests/e2e/driver/e2e_driver.cpp for the whole session: each step
is one line on its standard input and each answer ends with "done ok" or
"done failed REASON".

The template prefix (WineSession(template=FOLDER), or the environment
variable TINTWELL_WINE_TEMPLATE) is booted once per Wine installation and
copied for each session: Wine's large binaries by hard link (nothing writes
them), everything else (the registry, .ini files) as real copies. Such a
session's folder lies beside the template, on the same file system; without
a template it is a temporary folder.

As a command: wine_harness.py run [--keep] PROGRAM.exe [ARGUMENTS...] runs
one Windows program in a session and exits with its status (the Win32
service tests run so). Python 3 standard library only.
"""

import argparse
import ctypes
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time

# No Mono or Gecko installer dialogs, and no menu entries or file
# associations written into the user's desktop.
DLL_OVERRIDES = "mscoree,mshtml=;winemenubuilder.exe=d"
SCREEN = "1024x768x24"
# Bound on a step of the driver without a bound of its own.
STEP_TIMEOUT = 30.0

# Files of a prefix that Wine only reads: hard-linked from the template.
_LINKED_SUFFIXES = (".dll", ".exe", ".drv", ".sys", ".nls", ".ocx", ".cpl", ".acm", ".tlb", ".ds",
                    ".msstyles", ".com", ".icm")
_WINE_INF = "/usr/share/wine/wine.inf"
# Debian's 64-bit Wine loader. It is linked at 0x7d000000, and Linux puts the
# heap of such a program at a random place in the next GiB, which holds the
# address where Wine maps the shared user data page (0x7ffe0000). Without
# the preloader, which reserves that range before the heap can reach it, a
# start whose heap lies there ends at once with status 1 ("failed to map the
# shared user data", an error that WINEDEBUG=-all hides): about one Wine
# process start in a few thousand.
_DEBIAN_LOADER = "/usr/lib/wine/wine64"


class E2EError(Exception):
    """A step of a Wine session failed; the message says which and why."""


def _raise_exit(signum, _frame):
    raise SystemExit(128 + signum)


def _become_subreaper():
    """Wine's background processes, orphaned, become our children, so stop() can reap them."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
    except (OSError, AttributeError):
        pass


def _children():
    """Process ids whose parent is this process."""
    me = str(os.getpid())
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if fields[1] == me:
                found.append(int(entry))
    return found


# -- the driver's line format (tests/e2e/driver/words.h) ----------------------

_ESCAPES = {"t": "\t", "n": "\n", "r": "\r"}
_QUOTED = {'"': '\\"', "\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r"}


def split_words(line):
    """The words of a driver line: split on spaces and tabs, double-quoted parts kept whole."""
    words, word, in_word, quoted = [], [], False, False
    n = 0
    while n < len(line):
        c = line[n]
        if quoted:
            if c == '"':
                quoted = False
            elif c == "\\" and n + 1 < len(line):
                n += 1
                word.append(_ESCAPES.get(line[n], line[n]))
            else:
                word.append(c)
        elif c in " \t":
            if in_word:
                words.append("".join(word))
            word, in_word = [], False
        else:
            in_word = True
            if c == '"':
                quoted = True
            else:
                word.append(c)
        n += 1
    if quoted:
        raise E2EError(f"a quote is not closed in {line!r}")
    if in_word:
        words.append("".join(word))
    return words


def quote_word(word):
    """A word as written on a driver line: as it is, or in double quotes."""
    word = str(word)
    if word and not any(c in ' "\\' or ord(c) < 0x20 or c == "\x7f" for c in word):
        return word
    return '"' + "".join(_QUOTED.get(c, c) for c in word) + '"'


def fields(words):
    """{"key": "value"} of words like key=value (words without "=" are left out)."""
    return dict(word.split("=", 1) for word in words if "=" in word)


# -- the session ---------------------------------------------------------------

class BackgroundProgram:
    """A Windows program started in the background; its output goes to a file in the session folder."""

    def __init__(self, name, popen, output_path):
        self.name = name
        self.popen = popen
        self.output_path = output_path

    def running(self):
        return self.popen.poll() is None

    def output(self):
        try:
            with open(self.output_path, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""


class WineSession:
    # Bound on booting a prefix; $TINTWELL_WINE_BOOT_TIMEOUT raises it for an emulated Wine
    # (tests/e2e/i386_wine.py), whose boot takes about a minute.
    BOOT_TIMEOUT = float(os.environ.get("TINTWELL_WINE_BOOT_TIMEOUT", "180"))

    def __init__(self, keep=False, log=print, display=None, template=None):
        """display: an X display to use instead of a private Xvfb; template: a folder for the booted
        template prefix (default: $TINTWELL_WINE_TEMPLATE; none: every session boots its own)."""
        self.keep = keep
        self.log = log
        self.display = display
        self.template = template if template is not None else os.environ.get("TINTWELL_WINE_TEMPLATE")
        self.folder = None
        self.env = None
        self.xvfb = None
        self.programs = []

    # -- lifetime -------------------------------------------------------------

    def __enter__(self):
        for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            signal.signal(signum, _raise_exit)
        _become_subreaper()
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *_):
        self.stop()
        return False

    def start(self):
        needed = ("wine", "wineserver", "xdotool") + (() if self.display else ("Xvfb",))
        for tool in needed:
            if shutil.which(tool) is None:
                raise E2EError(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        if os.path.exists(_DEBIAN_LOADER) and not os.path.exists(_DEBIAN_LOADER + "-preloader"):
            raise E2EError("wine64-preloader is not installed (scripts/install-deps.sh installs it); without it "
                           "about one Wine process start in a few thousand fails at once")
        started = time.monotonic()
        if self.template:
            # Beside the template, so that its files can be hard-linked (one file system).
            os.makedirs(self.template, exist_ok=True)
            self.folder = tempfile.mkdtemp(prefix="session-", dir=self.template)
        else:
            self.folder = tempfile.mkdtemp(prefix="tintwell-wine-")
        display = self.display or self._start_xvfb()
        prefix = self.path("prefix")
        self.env = dict(os.environ)
        for name in ("WINELOADER", "WINESERVER", "WINEARCH"):
            self.env.pop(name, None)
        self.env.update({"WINEPREFIX": prefix, "WINEDEBUG": "-all", "WINEDLLOVERRIDES": DLL_OVERRIDES,
                         "DISPLAY": display})
        if self.template:
            self._copy_prefix(self._template_prefix(), prefix)
        else:
            self._boot(prefix)
        # One wineserver for the whole session, so programs start quickly; then the prefix's
        # services, whose output goes to a file: they keep it open for the session's whole life.
        subprocess.run(["wineserver", "-p"], env=self.env, check=True, timeout=30)
        status, output = self._run_to_file("services", ["wine", "wineboot"], self.BOOT_TIMEOUT)
        if status != 0:
            raise E2EError("wineboot failed: " + output[-2000:])
        self.log(f"wine prefix ready in {time.monotonic() - started:.1f} s on display {display}")

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
            os.close(write_end)
            write_end = -1
            number = b""
            deadline = time.monotonic() + 30
            while not number.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                if remaining <= 0 or not select.select([read_end], [], [], remaining)[0]:
                    raise E2EError("Xvfb did not report a display within 30 s")
                chunk = os.read(read_end, 16)
                if not chunk:
                    raise E2EError("Xvfb exited before reporting a display")
                number += chunk
            return ":" + number.decode().strip()
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)

    def _boot(self, prefix):
        """Boots a new prefix and waits until its wineserver has saved it and ended."""
        os.makedirs(prefix, exist_ok=True)
        env = dict(self.env, WINEPREFIX=prefix)
        status, output = self._run_to_file("boot", ["wine", "wineboot", "-i"], self.BOOT_TIMEOUT, env=env)
        if status != 0:
            raise E2EError("wineboot -i failed: " + output[-2000:])
        subprocess.run(["wineserver", "-w"], env=env, timeout=self.BOOT_TIMEOUT,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def _template_prefix(self):
        """The booted template prefix for this Wine, booted now if there is none yet.

        A template is valid while its update stamp is the one Wine gives a prefix it boots now;
        a new one is booted beside it and renamed into place, so that sessions in parallel
        never see a half-made one.
        """
        wanted = str(int(os.stat(_WINE_INF).st_mtime)) if os.path.exists(_WINE_INF) else None
        prefix = os.path.join(self.template, "prefix")
        try:
            with open(os.path.join(prefix, ".update-timestamp")) as f:
                if wanted is None or f.read().split()[0] == wanted:
                    return prefix
        except (OSError, IndexError):
            pass
        self.log(f"booting the template Wine prefix {prefix} (once)")
        os.makedirs(self.template, exist_ok=True)
        fresh = tempfile.mkdtemp(prefix="booting-", dir=self.template)
        try:
            self._boot(os.path.join(fresh, "prefix"))
            stale = None
            if os.path.exists(prefix):
                stale = tempfile.mkdtemp(prefix="stale-", dir=self.template)
                os.rename(prefix, os.path.join(stale, "prefix"))
            try:
                os.rename(os.path.join(fresh, "prefix"), prefix)
            except OSError:
                pass  # another session put its template in place first
            if stale:
                shutil.rmtree(stale, ignore_errors=True)
        finally:
            shutil.rmtree(fresh, ignore_errors=True)
        return prefix

    @staticmethod
    def _copy_prefix(source, target):
        for folder, subfolders, files in os.walk(source):
            relative = os.path.relpath(folder, source)
            into = os.path.normpath(os.path.join(target, relative))
            os.makedirs(into, exist_ok=True)
            for name in subfolders + files:
                path, copy = os.path.join(folder, name), os.path.join(into, name)
                if os.path.islink(path):
                    os.symlink(os.readlink(path), copy)
                    if name in subfolders:
                        subfolders.remove(name)
                elif name in files:
                    if name.lower().endswith(_LINKED_SUFFIXES):
                        os.link(path, copy)
                    else:
                        shutil.copy2(path, copy)

    def stop(self):
        if self.env is not None:
            try:
                subprocess.run(["wineserver", "-k"], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            except (OSError, subprocess.TimeoutExpired):
                pass
        for program in self.programs:
            for stream in (program.popen.stdin, program.popen.stdout):
                try:
                    if stream is not None:
                        stream.close()
                except OSError:
                    pass
            self._kill_group(program.popen)
        if self.xvfb is not None:
            self._kill_group(self.xvfb)
            self.xvfb = None
        self._reap_all()
        if self.folder is not None and not self.keep:
            shutil.rmtree(self.folder, ignore_errors=True)
        elif self.folder is not None:
            self.log(f"kept {self.folder}")
        self.folder = None
        self.env = None

    @staticmethod
    def _reap_all():
        """Kills and reaps whatever is still our child (orphaned Wine processes included)."""
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline:
            try:
                pid, _ = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                return
            if pid == 0:
                for child in _children():
                    try:
                        os.kill(child, signal.SIGKILL)
                    except OSError:
                        pass
                time.sleep(0.02)

    @staticmethod
    def _kill_group(popen):
        if popen.poll() is None:
            try:
                os.killpg(popen.pid, signal.SIGKILL)
            except OSError:
                pass
        try:
            popen.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass

    # -- paths and programs ---------------------------------------------------

    def path(self, name):
        """A path in the session folder."""
        return os.path.join(self.folder, name)

    @staticmethod
    def windows_path(path):
        """The Windows name of a Linux path (Wine's drive Z: is the root)."""
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def start_program(self, name, exe, args, pipes=False, cwd=None):
        """Starts exe under Wine in the background (in the folder cwd if given) and returns at once.

        Its output goes to a file in the session folder; with pipes, its standard input and
        output are pipes (popen.stdin, popen.stdout) and only its error output goes there.
        """
        output_path = self.path(f"{name}.out")
        with open(output_path, "wb") as output:
            popen = subprocess.Popen(["wine", exe] + [str(arg) for arg in args], env=self.env,
                                     stdin=subprocess.PIPE if pipes else subprocess.DEVNULL,
                                     stdout=subprocess.PIPE if pipes else output,
                                     stderr=output if pipes else subprocess.STDOUT,
                                     cwd=cwd, start_new_session=True)
        program = BackgroundProgram(name, popen, output_path)
        self.programs.append(program)
        return program

    def run_on_terminal(self, exe, args, typed=None, until=None, timeout=60, columns=250):
        """Runs exe under Wine with a pseudo-terminal as its standard streams, as from a terminal
        window (Wine then gives it a console, shown on the terminal in UTF-8); returns its status
        (None when it was stopped) and what the terminal received.

        typed: bytes typed once Wine has taken the terminal (switched it out of line mode), Enter
        as CR; until: stop the program once the terminal has received these bytes.
        """
        master, slave = os.openpty()
        fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 50, columns, 0, 0))

        def own_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        env = dict(self.env, LANG="C.UTF-8")
        popen = subprocess.Popen(["wine", exe] + [str(arg) for arg in args], env=env, stdin=slave,
                                 stdout=slave, stderr=slave, preexec_fn=own_terminal)
        os.close(slave)
        received = b""
        deadline = time.monotonic() + timeout
        try:
            if typed is not None:
                while termios.tcgetattr(master)[3] & termios.ICANON:
                    if time.monotonic() > deadline or popen.poll() is not None:
                        raise E2EError(f"{exe} never took the terminal: {received!r}")
                    time.sleep(0.05)
                os.write(master, typed)
            while True:
                if time.monotonic() > deadline:
                    raise E2EError(f"{exe} on a terminal: no end within {timeout} s: {received!r}")
                ready, _, _ = select.select([master], [], [], 0.2)
                if ready:
                    try:
                        chunk = os.read(master, 65536)
                    except OSError:  # the last program holding the terminal has gone
                        break
                    received += chunk
                    if until is not None and until in received:
                        break
                elif popen.poll() is not None:
                    break
        finally:
            if popen.poll() is None:
                self._kill_group(popen)
            popen.wait(timeout=10)
            os.close(master)
        return (None if until is not None else popen.returncode), received

    def wait_exit(self, program, timeout):
        try:
            return program.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"{program.name} did not exit within {timeout:.0f} s") from None

    def unix_pid(self, program, exe_name):
        """The Linux process that runs a program (Wine runs it in the process it was started as)."""
        pid = program.popen.pid
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            words = [word.decode("utf-8", "replace") for word in f.read().split(b"\0") if word]
        # Under an emulator (qemu-i386 for a 32-bit Wine) the first word is the emulator's.
        command = next((word for word in words if word.lower().endswith(exe_name.lower())), words[0] if words else "")
        if not command.lower().endswith(exe_name.lower()):
            raise E2EError(f"process {pid} runs {command!r}, not {exe_name}")
        return pid

    def screenshot(self, output, crop=None):
        """Saves the screen, or its box crop ("WxH+X+Y"), as a PNG once two captures in a row agree.

        Wine hands a window's drawing to the X server when the program's thread
        goes idle, so the first capture can miss the last changes. When 20
        captures never agree, the last one stays saved and a line says so.
        """
        if shutil.which("import") is None:
            raise E2EError("ImageMagick's import is not installed (scripts/install-deps.sh installs it)")
        command = ["import", "-window", "root"] + (["-crop", crop, "+repage"] if crop else []) + [output]
        captures = 20
        previous = None
        for _ in range(captures):
            self.run_tool(command, timeout=60)
            with open(output, "rb") as f:
                current = f.read()
            if current == previous:
                return
            previous = current
            time.sleep(0.2)
        self.log(f"screenshot: {captures} captures in a row differed (the screen kept changing); "
                 f"{output} holds the last one")

    def wineserver_pid(self):
        """The Linux process of the session's wineserver."""
        wanted = f"WINEPREFIX={self.env['WINEPREFIX']}".encode()
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/comm") as f:
                    if not f.read().startswith("wineserver"):
                        continue
                with open(f"/proc/{entry}/environ", "rb") as f:
                    if wanted in f.read().split(b"\0"):
                        return int(entry)
            except OSError:
                continue
        raise E2EError(f"no wineserver for {self.env['WINEPREFIX']}")

    def _run_to_file(self, name, command, timeout, env=None):
        output_path = self.path(f"{name}.out")
        with open(output_path, "wb") as output, open(os.devnull, "rb") as source:
            try:
                done = subprocess.run(command, env=env or self.env, stdout=output, stderr=subprocess.STDOUT,
                                      stdin=source, timeout=timeout)
            except subprocess.TimeoutExpired:
                raise E2EError(f"{' '.join(command[1:])} did not finish within {timeout:.0f} s") from None
        with open(output_path, "rb") as output:
            return done.returncode, output.read().decode("utf-8", "replace")

    def run_tool(self, args, timeout=30):
        """Runs a Linux tool (xdotool, import) on the session's display; returns its output."""
        try:
            done = subprocess.run([str(arg) for arg in args], env=self.env, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"{' '.join(map(str, args))} did not finish within {timeout} s") from None
        if done.returncode != 0:
            raise E2EError(f"{' '.join(map(str, args))} failed: {done.stdout.decode('utf-8', 'replace')}")
        return done.stdout.decode("utf-8", "replace")


# -- the driver ------------------------------------------------------------------

class Driver:
    """e2e-driver.exe, started once for the session: steps are lists of words, one line each.

    Each step is written as one line and its answer read up to its "done"
    line, bounded by a timeout; a failed step raises E2EError with the
    driver's reason. A step that overruns its bound leaves the driver busy,
    so the driver is ended and the next step starts a new one.
    """

    START_TIMEOUT = 60.0

    def __init__(self, session, exe):
        if not os.path.isfile(exe):
            raise E2EError(f"{exe} is missing: build the win64 preset first")
        self.session = session
        self.exe = exe
        self.program = None
        self.pid = None
        self.starts = 0
        self._buffer = b""
        self._log = None

    def _start(self):
        self.starts += 1
        self.program = self.session.start_program(f"driver-{self.starts}", self.exe, [], pipes=True)
        self._buffer = b""
        self._log = open(self.session.path(f"driver-{self.starts}.log"), "a", encoding="utf-8")
        greeting = self._answer("the driver's greeting", self.START_TIMEOUT)
        self.pid = fields(greeting[0][1:])["pid"]

    def _answer(self, what, timeout):
        """The lines (lists of words) of one answer; raises E2EError when it failed."""
        deadline = time.monotonic() + timeout
        lines = []
        stdout = self.program.popen.stdout
        while True:
            while b"\n" in self._buffer:
                raw, self._buffer = self._buffer.split(b"\n", 1)
                try:
                    line = raw.decode("utf-8")
                except UnicodeDecodeError:
                    raise E2EError(f"the driver's answer to {what} is not UTF-8: {raw!r}") from None
                self._log.write(line + "\n")
                words = split_words(line)
                if words[:1] != ["done"]:
                    lines.append(words)
                elif words[1:2] == ["ok"]:
                    return lines
                else:
                    reason = line.split(" ", 2)[2] if len(words) > 2 else "no reason given"
                    shown = "".join("\n  " + " ".join(quote_word(w) for w in words) for words in lines)
                    raise E2EError(f"driver: {what}: {reason}{shown}")
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                self._log.write(f"(no answer within {timeout:.0f} s)\n")
                self.program.popen.kill()
                self.program.popen.wait()
                self.program = None
                raise E2EError(f"driver: {what}: no answer within {timeout:.0f} s")
            if select.select([stdout], [], [], remaining)[0]:
                chunk = os.read(stdout.fileno(), 65536)
                if not chunk:
                    program, self.program = self.program, None
                    status = program.popen.wait()
                    raise E2EError(f"driver: {what}: the driver exited (status {status}); its error output:\n"
                                   f"{program.output()[-2000:] or '(none)'}")
                self._buffer += chunk

    def step(self, *words, timeout=STEP_TIMEOUT):
        """Runs one step; returns its answer's lines as lists of words."""
        if self.program is None:
            self._start()
        line = " ".join(quote_word(word) for word in words)
        self._log.write("> " + line + "\n")
        self._log.flush()
        try:
            self.program.popen.stdin.write(line.encode("utf-8") + b"\n")
            self.program.popen.stdin.flush()
        except BrokenPipeError:
            raise E2EError(f"driver: {line}: the driver has exited") from None
        return self._answer(line, timeout)

    def __call__(self, *steps, timeout=STEP_TIMEOUT):
        """Runs the steps (lists of words) in order, stopping at the first failure; returns all lines."""
        lines = []
        for step in steps:
            lines += self.step(*step, timeout=timeout)
        return lines

    def value(self, *words, timeout=STEP_TIMEOUT):
        """The words after the first word of a step's one answer line ("window 0x1234" gives ["0x1234"])."""
        lines = self.step(*words, timeout=timeout)
        if len(lines) != 1:
            raise E2EError(f"driver: {' '.join(map(str, words))}: expected one line, got {lines}")
        return lines[0][1:]


# -- files other programs write ------------------------------------------------------

class LineFile:
    """A log or transcript that other programs append to; read line by line from a remembered offset."""

    def __init__(self, path, encoding="latin-1"):
        self.path = path
        self.encoding = encoding
        self.offset = 0

    def all_lines(self):
        try:
            with open(self.path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return []
        complete = data[:data.rfind(b"\n") + 1]
        return complete.decode(self.encoding).splitlines()

    def new_lines(self):
        """Whole lines added since the last mark()."""
        return self.all_lines()[self.offset:]

    def mark(self):
        """From now on new_lines() starts after the lines present now."""
        self.offset = len(self.all_lines())

    def wait_for(self, pattern, timeout, what, programs=()):
        """Waits until a new line matches pattern (a regular expression); returns the match.

        Fails after timeout seconds, or at once when one of programs has exited.
        """
        regex = re.compile(pattern)
        deadline = time.monotonic() + timeout
        while True:
            for line in self.new_lines():
                match = regex.search(line)
                if match:
                    return match
            for program in programs:
                if not program.running():
                    raise E2EError(f"{program.name} exited (status {program.popen.returncode}) while waiting "
                                   f"for {what}; its output:\n{program.output()[-2000:]}")
            if time.monotonic() >= deadline:
                seen = "\n  ".join(self.new_lines()[-20:]) or "(nothing)"
                raise E2EError(f"no {what} within {timeout:.0f} s in {os.path.basename(self.path)}; "
                               f"new lines:\n  {seen}")
            time.sleep(0.02)


# -- as a command --------------------------------------------------------------------

def main(argv):
    parser = argparse.ArgumentParser(description="Runs a Windows program in a throwaway Wine session.")
    commands = parser.add_subparsers(dest="command", required=True)
    run = commands.add_parser("run", help="run PROGRAM.exe to its end and exit with its status")
    run.add_argument("--keep", action="store_true", help="keep the session folder (prefix, logs)")
    run.add_argument("--timeout", type=float, default=900.0, help="bound on the program's run, in seconds")
    run.add_argument("program")
    run.add_argument("arguments", nargs=argparse.REMAINDER)
    options = parser.parse_args(argv)
    if not os.path.isfile(options.program):
        print(f"wine_harness.py: {options.program} is missing", file=sys.stderr)
        return 2
    try:
        with WineSession(keep=options.keep, log=lambda text: print(text, file=sys.stderr, flush=True)) as session:
            sys.stdout.flush()
            try:
                done = subprocess.run(["wine", options.program] + options.arguments, env=session.env,
                                      stdin=subprocess.DEVNULL, timeout=options.timeout)
            except subprocess.TimeoutExpired:
                raise E2EError(f"{options.program} did not finish within {options.timeout:.0f} s") from None
            return done.returncode
    except E2EError as error:
        print(f"wine_harness.py: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
