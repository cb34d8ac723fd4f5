#!/usr/bin/env python3
"""A 32-bit Wine on an x86_64 Linux machine: an i386 Debian root run through qemu-i386, set up once and cached.

The 32-bit programs cannot run under the machine's 64-bit Wine. This
script gives the Wine harness the 32-bit Wine of an i386 Debian 12 root
(minbase with wine32), whose i386 programs run through qemu-i386 by a
binfmt_misc handler. Debian 12's qemu-user 7.2 runs Wine about 15 times
slower than 10.0, so the emulator is qemu-i386 10.0 of bookworm-backports,
taken out of its package (nothing is installed on the machine).

    i386_wine.py setup                                    build the cache, or check it
    i386_wine.py run [--share FOLDER]... -- COMMAND...   run COMMAND with that Wine
    i386_wine.py remove                                   remove the cache and the handler

run runs COMMAND (a harness script) on the machine with `wine` and
`wineserver` on its PATH running the root's, chrooted, in the folder they
were started in. Paths are the same inside the root as outside: each
--share FOLDER (the build folder) and a temporary folder that is the
COMMAND's TMPDIR (the harness's session folders, prefixes and logs) are
bind-mounted at their own paths, and /tmp/.X11-unix for the harness's Xvfb.

The cache (/var/cache/tintwell-i386, or $TINTWELL_I386_CACHE) holds
qemu-i386, the root and a stamp naming the set-up's version; a cache with
another stamp is built again. A set-up builds in a folder of its own and
renames it into place, so an interrupted one leaves nothing half-made in
use. One command at a time uses the cache (a lock file).

Every mount is made in a private mount namespace of this process, so the
machine never sees them and the kernel drops them when the last process
in it ends, even after SIGKILL (CTest's timeout); they are also unmounted
at the end of each step. COMMAND gets SIGTERM when this process is stopped
or killed, so that it stops its Wine session; processes still running in
the root after it are killed (only this command uses the root), and the
next run removes what one killed outright left.

Exit status 77 (CTest's SKIP_RETURN_CODE), with one line saying why, when
the machine cannot host it: not x86_64, not root, no binfmt_misc, no
private mount namespace. Python 3 standard library; needs debootstrap,
apt-get, dpkg-deb and tar (scripts/install-deps.sh) and the network for
the set-up.
"""

import argparse
import ctypes
import fcntl
import os
import platform
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
CACHE = os.environ.get("TINTWELL_I386_CACHE", "/var/cache/tintwell-i386")
# A cache whose stamp differs is built again: change it with anything below it depends on.
STAMP = "tintwell-i386 1: bookworm i386 minbase + wine32 wine; qemu-user from bookworm-backports\n"
SUITE = "bookworm"
MIRROR = "http://deb.debian.org/debian"
SOURCES = (f"deb {MIRROR} {SUITE} main\n"
           f"deb {MIRROR} {SUITE}-updates main\n"
           f"deb http://deb.debian.org/debian-security {SUITE}-security main\n")
QEMU_SOURCES = f"deb {MIRROR} {SUITE}-backports main\n"
WINE_PACKAGES = ["wine32", "wine"]
# Bound on booting a prefix under the emulator (35 s here; more than a minute on a busy machine).
BOOT_TIMEOUT = "600"

BINFMT = "/proc/sys/fs/binfmt_misc"
HANDLER = "tintwell-i386"
# An i386 ELF executable or shared object (as qemu's own binfmt list has it).
I386_MAGIC = r"\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00"
I386_MASK = r"\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff"

# A run's folder in /tmp, also made at the same path inside the root.
RUN_PREFIX = "tintwell-i386-"
CLONE_NEWNS = 0x00020000
PR_SET_PDEATHSIG = 1


class SetupError(Exception):
    """A step of the set-up or the run failed; the message says which."""


def say(text):
    print(f"i386_wine.py: {text}", flush=True)


def skip(reason):
    say(f"skipped: {reason}")
    sys.exit(SKIP)


def _raise_exit(signum, _frame):
    raise SystemExit(128 + signum)


def cache_path(*names):
    return os.path.join(CACHE, *names)


def root_path():
    return cache_path("root")


def qemu_path():
    return cache_path("qemu-i386")


# -- the machine ------------------------------------------------------------------

def enter_private_mounts():
    """Checks that the machine can host the root; skips (77) if not. Then leaves the machine's mounts.

    binfmt_misc is mounted on the machine (it stays mounted: the handler lives
    there); every later mount is made in a private mount namespace.
    """
    if platform.machine() != "x86_64":
        skip(f"needs an x86_64 machine to run i386 programs through qemu-i386, this is {platform.machine()}")
    if os.geteuid() != 0:
        skip("needs root (chroot, mounts, the binfmt_misc handler)")
    if not os.path.exists(os.path.join(BINFMT, "register")):
        done = subprocess.run(["mount", "-t", "binfmt_misc", "binfmt_misc", BINFMT],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if done.returncode != 0 or not os.path.exists(os.path.join(BINFMT, "register")):
            skip(f"binfmt_misc cannot be mounted on {BINFMT}: "
                 f"{done.stdout.decode('utf-8', 'replace').strip() or 'no register file'}")
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        skip(f"no private mount namespace: {os.strerror(ctypes.get_errno())}")
    # Mounts made from now on must not reach the machine's (shared) mounts, nor theirs ours.
    if subprocess.run(["mount", "--make-rslave", "/"]).returncode != 0:
        skip("the private mount namespace cannot be made a slave of the machine's")


def register_handler(replace=False):
    """Registers qemu-i386 for i386 programs unless this handler is already registered with it.

    Flag F: the kernel opens the emulator now, so that it runs programs inside
    the root too, where its path does not exist.
    """
    entry = os.path.join(BINFMT, HANDLER)
    if os.path.exists(entry):
        with open(entry) as f:
            lines = f.read().splitlines()
        if not replace and "enabled" in lines and f"interpreter {qemu_path()}" in lines:
            return
        with open(entry, "w") as f:
            f.write("-1")
    try:
        with open(os.path.join(BINFMT, "register"), "w") as f:
            f.write(f":{HANDLER}:M::{I386_MAGIC}:{I386_MASK}:{qemu_path()}:F")
    except OSError as error:
        skip(f"the binfmt_misc handler cannot be registered: {error}")


def unregister_handler():
    entry = os.path.join(BINFMT, HANDLER)
    if os.path.exists(entry):
        with open(entry, "w") as f:
            f.write("-1")


class CacheLock:
    """The cache's lock file, held for a whole command: one set-up or run at a time."""

    def __enter__(self):
        os.makedirs(CACHE, exist_ok=True)
        self.file = open(cache_path("lock"), "w")
        try:
            fcntl.flock(self.file, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            say(f"waiting for another command that uses {CACHE}")
            fcntl.flock(self.file, fcntl.LOCK_EX)
        return self

    def __exit__(self, *_):
        self.file.close()
        return False


# -- mounts -----------------------------------------------------------------------

def mounts_under(path):
    """Mount points at or below path in this mount namespace, deepest first."""
    path = os.path.realpath(path)
    found = []
    with open("/proc/self/mountinfo") as f:
        for line in f:
            point = line.split()[4]
            point = point.encode().decode("unicode_escape")  # \040 for a space, and so on
            if point == path or point.startswith(path + "/"):
                found.append(point)
    return sorted(found, key=len, reverse=True)


def unmount_all(path):
    """Unmounts everything at or below path; lazily when busy."""
    for point in mounts_under(path):
        if subprocess.run(["umount", point], stderr=subprocess.DEVNULL).returncode != 0:
            subprocess.run(["umount", "-l", point], stderr=subprocess.DEVNULL)
    left = mounts_under(path)
    if left:
        raise SetupError(f"still mounted: {', '.join(left)}")


def remove_tree(path):
    """Removes a folder that a root may have mounts in: never through a mount."""
    if not os.path.lexists(path):
        return
    unmount_all(path)
    subprocess.run(["rm", "-rf", "--one-file-system", path], check=True)


def bind(source, root, rbind=False):
    """Mounts source at the same path inside root."""
    target = root + source
    os.makedirs(target, exist_ok=True)
    subprocess.run(["mount", "--rbind" if rbind else "--bind", source, target], check=True)
    if rbind:
        subprocess.run(["mount", "--make-rslave", target], check=True)


class RootMounts:
    """What programs in the root need: /proc, /sys, /dev and, for a run, the X sockets and shared folders.

    Leaving (also by an exception or a signal) unmounts everything below the root.
    """

    def __init__(self, root, shared=()):
        self.root = root
        self.shared = shared

    def __enter__(self):
        try:
            os.makedirs(self.root + "/proc", exist_ok=True)
            subprocess.run(["mount", "-t", "proc", "proc", self.root + "/proc"], check=True)
            bind("/sys", self.root, rbind=True)
            bind("/dev", self.root, rbind=True)
            for folder in self.shared:
                bind(folder, self.root)
        except BaseException:
            unmount_all(self.root)
            raise
        return self

    def __exit__(self, *_):
        unmount_all(self.root)
        return False


# -- the set-up ---------------------------------------------------------------------

class Steps:
    """Runs the set-up's commands with their output in the cache's setup.log; says how long each took."""

    def __init__(self):
        self.log_path = cache_path("setup.log")
        self.log = open(self.log_path, "a")
        self.started = time.monotonic()

    def run(self, what, command, **kwargs):
        begun = time.monotonic()
        self.log.write(f"\n== {what}: {' '.join(command)}\n")
        self.log.flush()
        # In a process group of its own, so that an interrupted step ends with all its processes
        # (debootstrap's downloads and unpackers) before its folder is removed.
        step = subprocess.Popen(command, stdout=self.log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                                start_new_session=True, **kwargs)
        try:
            status = step.wait()
        except BaseException:
            os.killpg(step.pid, signal.SIGKILL)
            step.wait()
            raise
        if status != 0:
            self.log.flush()
            with open(self.log_path, "rb") as f:
                tail = f.read()[-3000:].decode("utf-8", "replace")
            raise SetupError(f"{what} failed (status {status}); the end of {self.log_path}:\n{tail}")
        say(f"{what} ({time.monotonic() - begun:.0f} s)")

    def close(self):
        self.log.close()


def cached():
    try:
        with open(cache_path("stamp")) as f:
            stamp = f.read()
    except OSError:
        return False
    return stamp == STAMP and os.path.isdir(root_path()) and os.path.isfile(qemu_path())


def fetch_qemu(steps, folder):
    """qemu-i386 of bookworm-backports' qemu-user, with apt's state for it in folder (the machine's untouched)."""
    apt = os.path.join(folder, "apt")
    for sub in ("lists/partial", "cache/archives/partial"):
        os.makedirs(os.path.join(apt, sub))
    with open(os.path.join(apt, "sources.list"), "w") as f:
        f.write(QEMU_SOURCES)
    options = ["-o", f"Dir::Etc::SourceList={apt}/sources.list", "-o", "Dir::Etc::SourceParts=/dev/null",
               "-o", f"Dir::State::Lists={apt}/lists", "-o", f"Dir::Cache={apt}/cache",
               "-o", "APT::Sandbox::User=root"]
    steps.run(f"apt-get update ({SUITE}-backports, private lists)", ["apt-get", *options, "update"])
    steps.run("apt-get download qemu-user", ["apt-get", *options, "download", "qemu-user"], cwd=apt)
    packages = [name for name in os.listdir(apt) if name.startswith("qemu-user_") and name.endswith(".deb")]
    if len(packages) != 1:
        raise SetupError(f"expected one qemu-user package in {apt}, found {packages}")
    unpacked = os.path.join(folder, "qemu")
    os.makedirs(unpacked)
    package = os.path.join(apt, packages[0])
    steps.run(f"unpack qemu-i386 from {packages[0]}",
              ["sh", "-c", 'dpkg-deb --fsys-tarfile "$1" | tar -x -C "$2" ./usr/bin/qemu-i386', "sh", package,
               unpacked])
    qemu = os.path.join(unpacked, "usr/bin/qemu-i386")
    version = subprocess.run([qemu, "--version"], stdout=subprocess.PIPE, check=True).stdout.decode()
    say(version.splitlines()[0])
    return qemu


def setup():
    """Builds the cache unless it is there and current; returns whether it built it."""
    if cached():
        return False
    say(f"building {CACHE} (once): qemu-i386, an i386 Debian root with wine32")
    steps = Steps()
    try:
        os.remove(cache_path("stamp"))
    except FileNotFoundError:
        pass
    remove_tree(root_path())
    for name in os.listdir(CACHE):
        if name.startswith("building-"):
            remove_tree(cache_path(name))
    folder = tempfile.mkdtemp(prefix="building-", dir=CACHE)
    try:
        os.replace(fetch_qemu(steps, folder), qemu_path())
        register_handler(replace=True)
        root = os.path.join(folder, "root")
        steps.run(f"debootstrap {SUITE} i386 minbase",
                  ["debootstrap", "--arch=i386", "--variant=minbase", SUITE, root, MIRROR])
        with open(os.path.join(root, "etc/apt/sources.list"), "w") as f:
            f.write(SOURCES)
        shutil.copy("/etc/resolv.conf", os.path.join(root, "etc/resolv.conf"))
        with RootMounts(root):
            steps.run("apt-get update in the root", ["chroot", root, "apt-get", "update"])
            steps.run(f"apt-get install {' '.join(WINE_PACKAGES)} in the root",
                      ["chroot", root, "env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "install", "-y",
                       "--no-install-recommends", *WINE_PACKAGES])
            steps.run("apt-get clean in the root", ["chroot", root, "apt-get", "clean"])
        for program in ("usr/bin/wine", "usr/bin/wineserver"):
            if not os.path.exists(os.path.join(root, program)):
                raise SetupError(f"the root has no /{program} after installing {' '.join(WINE_PACKAGES)}")
        os.rename(root, root_path())
        with open(cache_path("stamp.new"), "w") as f:
            f.write(STAMP)
        os.replace(cache_path("stamp.new"), cache_path("stamp"))
    finally:
        kill_processes_in(os.path.join(folder, "root"))
        remove_tree(folder)
        steps.close()
    say(f"{CACHE} built in {time.monotonic() - steps.started:.0f} s")
    return True


# -- the run --------------------------------------------------------------------------

_WRAPPER = """#!/usr/bin/python3 -S
# {name} of the i386 root {root}, run in that root in the folder it was started in.
import os, sys
folder = os.getcwd()
os.chroot({root!r})
try:
    os.chdir(folder)
except OSError:
    os.chdir("/")
os.execv({program!r}, [{program!r}] + sys.argv[1:])
"""


def write_wrappers(folder):
    os.makedirs(folder)
    for name in ("wine", "wineserver"):
        path = os.path.join(folder, name)
        with open(path, "w") as f:
            f.write(_WRAPPER.format(name=name, root=root_path(), program=f"/usr/bin/{name}"))
        os.chmod(path, 0o755)


def _stop_with_parent():
    ctypes.CDLL(None).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def processes_in(root):
    """Process ids of the processes whose root folder is root."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                if os.readlink(f"/proc/{entry}/root") == root:
                    found.append(int(entry))
            except OSError:
                continue
    return found


def kill_processes_in(root):
    """Kills the processes chrooted into root (only this command uses it) and waits until they are gone."""
    for _ in range(50):
        pids = processes_in(root)
        if not pids:
            return
        for pid in pids:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        time.sleep(0.1)


def run(shared, command):
    """Runs command with the root's Wine; returns its exit status."""
    for folder in shared:
        if not os.path.isabs(folder) or not os.path.isdir(folder) or os.path.realpath(folder) == "/":
            raise SetupError(f"--share {folder}: not an absolute path of a folder other than /")
    setup()
    register_handler()
    # What a run killed outright (SIGKILL) left: its processes and its empty folders.
    kill_processes_in(root_path())
    outside = os.path.realpath(tempfile.gettempdir())
    inside = root_path() + outside
    for name in os.listdir(inside):
        if name.startswith(RUN_PREFIX):
            remove_tree(os.path.join(outside, name))
            remove_tree(os.path.join(inside, name))
    if not os.path.isdir("/tmp/.X11-unix"):
        os.makedirs("/tmp/.X11-unix")
        os.chmod("/tmp/.X11-unix", 0o1777)
    work = os.path.realpath(tempfile.mkdtemp(prefix=RUN_PREFIX))
    child = None
    try:
        temporary = os.path.join(work, "tmp")
        os.makedirs(temporary)
        write_wrappers(os.path.join(work, "bin"))
        env = dict(os.environ)
        env.pop("TINTWELL_WINE_TEMPLATE", None)  # a template of the machine's Wine does not fit this one
        env.update({"PATH": os.path.join(work, "bin") + os.pathsep + env.get("PATH", "/usr/bin:/bin"),
                    "TMPDIR": temporary, "TINTWELL_WINE_BOOT_TIMEOUT": BOOT_TIMEOUT})
        with RootMounts(root_path(), ["/tmp/.X11-unix", temporary] + [os.path.realpath(f) for f in shared]):
            say(f"running {' '.join(command)}")
            # Should this process be killed outright, the command is told to stop (and stops its Wine).
            child = subprocess.Popen(command, env=env, preexec_fn=_stop_with_parent)
            status = child.wait()
            child = None
            return status
    finally:
        if child is not None and child.poll() is None:
            child.terminate()  # the harness stops its Wine session on SIGTERM
            try:
                child.wait(timeout=60)
            except subprocess.TimeoutExpired:
                child.kill()
                child.wait()
        kill_processes_in(root_path())
        unmount_all(root_path())  # raises while anything is still mounted: nothing is removed through a mount
        shutil.rmtree(root_path() + work, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)


def remove():
    remove_tree(CACHE)
    unregister_handler()
    say(f"removed {CACHE} and the binfmt_misc handler {HANDLER}")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("setup", help="build the cache, or check that it is current")
    runner = commands.add_parser("run", help="run COMMAND with the i386 root's wine and wineserver")
    runner.add_argument("--share", action="append", default=[], metavar="FOLDER",
                        help="a folder the Windows programs need, mounted at its own path in the root")
    runner.add_argument("run_command", nargs=argparse.REMAINDER, metavar="-- COMMAND")
    commands.add_parser("remove", help="remove the cache and unregister the handler")
    options = parser.parse_args(argv)
    command = options.run_command[1:] if getattr(options, "run_command", [])[:1] == ["--"] else \
        getattr(options, "run_command", [])
    if options.command == "run" and not command:
        parser.error("run needs a COMMAND after --")

    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(signum, _raise_exit)
    if options.command == "remove":
        if os.geteuid() != 0:
            skip("needs root")
        with CacheLock():
            remove()
        return 0
    enter_private_mounts()
    try:
        with CacheLock():
            if options.command == "setup":
                if not setup():
                    say(f"{CACHE} is current")
                register_handler()
                return 0
            return run(options.share, command)
    except (SetupError, subprocess.CalledProcessError, OSError) as error:
        say(f"failed: {error}")
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
