"""A throwaway Wine prefix on a private Xvfb display, for end-to-end tests of the Windows programs.

WineSession boots the prefix once, starts programs in the background, runs
short commands, waits (bounded) for lines in log files, and on stop kills
everything it started: the prefix's wineserver and all its programs, Xvfb,
and the temporary folder. Python 3 standard library only.
"""

import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time


class E2EError(Exception):
    """A step of an end-to-end test failed; the message says which and why."""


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


class BackgroundProgram:
    """A Windows program started in the background; its output goes to files in the session folder."""

    def __init__(self, name, popen, output_path):
        self.name = name
        self.popen = popen
        self.output_path = output_path

    def running(self):
        return self.popen.poll() is None

    def output(self):
        try:
            with open(self.output_path, "rb") as f:
                return f.read().decode("latin-1")
        except OSError:
            return ""


class WineSession:
    BOOT_TIMEOUT = 120.0

    def __init__(self, keep=False, log=print):
        self.keep = keep
        self.log = log
        self.folder = None
        self.env = None
        self.xvfb = None
        self.programs = []

    # -- lifetime -----------------------------------------------------------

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
        for tool in ("wine", "wineserver", "Xvfb", "xdotool"):
            if shutil.which(tool) is None:
                raise E2EError(f"{tool} is not installed (scripts/install-deps.sh installs it)")
        self.folder = tempfile.mkdtemp(prefix="tintwell-e2e-")
        display = self._start_xvfb()
        self.env = dict(os.environ)
        self.env.update({
            "WINEPREFIX": os.path.join(self.folder, "prefix"),
            "WINEDEBUG": "-all",
            # No Mono or Gecko installer dialogs while the prefix boots.
            "WINEDLLOVERRIDES": "mscoree=d;mshtml=d",
            "DISPLAY": display,
        })
        started = time.monotonic()
        # One wineserver for the whole session, so programs start quickly.
        os.mkdir(self.env["WINEPREFIX"])
        subprocess.run(["wineserver", "-p"], env=self.env, check=True, timeout=30)
        # Output goes to a file: the prefix's services keep a pipe open long after wineboot ends.
        status, output = self._run_to_file("boot", ["wine", "wineboot", "-i"], self.BOOT_TIMEOUT)
        if status != 0:
            raise E2EError("wineboot failed: " + output[-2000:])
        self.log(f"wine prefix ready in {time.monotonic() - started:.1f} s on display {display}")

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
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

    def stop(self):
        if self.env is not None:
            try:
                subprocess.run(["wineserver", "-k"], env=self.env, timeout=30,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            except (OSError, subprocess.TimeoutExpired):
                pass
        for program in self.programs:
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

    # -- paths and programs -------------------------------------------------

    def path(self, name):
        """A path in the session folder."""
        return os.path.join(self.folder, name)

    @staticmethod
    def windows_path(path):
        """The Windows name of a Linux path (Wine's drive Z: is the root)."""
        return "Z:" + os.path.abspath(path).replace("/", "\\")

    def start_program(self, name, exe, args):
        """Starts exe under Wine in the background and returns at once."""
        output_path = self.path(f"{name}.out")
        with open(output_path, "wb") as output:
            popen = subprocess.Popen(["wine", exe] + list(args), env=self.env, stdout=output,
                                     stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                     start_new_session=True)
        program = BackgroundProgram(name, popen, output_path)
        self.programs.append(program)
        return program

    def wait_exit(self, program, timeout):
        try:
            return program.popen.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"{program.name} did not exit within {timeout:.0f} s") from None

    def run(self, exe, args, timeout=60, input_path=None):
        """Runs a console program under Wine to its end; returns (exit status, its output).

        Its standard input is the file input_path, or empty.
        """
        return self._run_to_file(os.path.basename(exe), ["wine", exe] + list(args), timeout, input_path)

    def _run_to_file(self, name, command, timeout, input_path=None):
        output_path = self.path("run.out")
        with open(output_path, "wb") as output, open(input_path or os.devnull, "rb") as source:
            try:
                done = subprocess.run(command, env=self.env, stdout=output, stderr=subprocess.STDOUT,
                                      stdin=source, timeout=timeout)
            except subprocess.TimeoutExpired:
                raise E2EError(f"{name} {' '.join(command[2:])} did not finish within {timeout:.0f} s") from None
        with open(output_path, "rb") as output:
            return done.returncode, output.read().decode("latin-1", "replace")

    def run_tool(self, args, timeout=30):
        """Runs a Linux tool (xdotool) on the session's display; returns its output."""
        try:
            done = subprocess.run(args, env=self.env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"{' '.join(args)} did not finish within {timeout} s") from None
        if done.returncode != 0:
            raise E2EError(f"{' '.join(args)} failed: {done.stdout.decode('latin-1', 'replace')}")
        return done.stdout.decode("latin-1", "replace")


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
