#!/usr/bin/env python3
"""tintwell-fade as a process: write failures the operating system reports.

The in-process tests cover the command's handling of failed writes; these run
the built program where the failure comes from the system itself: a full
device, a closed standard output, a file-size limit (a signal unless the
program ignores it) and a reader that goes away.

    command_process_test.py PATH-TO-tintwell-fade
"""

import os
import resource
import subprocess
import sys
import tempfile

LINES = b"".join(b"line %d of the input\n" % k for k in range(100_000))


def run(command, stdout, preexec=None):
    return subprocess.run([command, "--colors", "red,blue"], input=LINES, stdout=stdout,
                          stderr=subprocess.PIPE, preexec_fn=preexec)


def main():
    command = sys.argv[1]
    failures = []

    def expect(name, result, status, message):
        error = result.stderr.decode("utf-8", "replace")
        lines = error.splitlines()
        if result.returncode != status or (message and (len(lines) != 1 or message not in lines[0])) or \
                (not message and error):
            failures.append(f"{name}: status {result.returncode} (want {status}), standard error {error!r}"
                            f" (want {'one line naming ' + repr(message) if message else 'nothing'})")

    with open("/dev/full", "wb") as full:
        expect("full device", run(command, full), 1, "No space left on device")

    closed = subprocess.run(["sh", "-c", 'exec "$0" --colors red,blue hello >&-', command],
                            stderr=subprocess.PIPE)
    expect("closed standard output", closed, 1, "Bad file descriptor")

    with tempfile.TemporaryDirectory() as folder, open(os.path.join(folder, "out"), "wb") as out:
        def limit():
            resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
        expect("file-size limit", run(command, out, limit), 1, "File too large")
        if os.path.getsize(out.name) > 4096:
            failures.append("file-size limit: more than the limit was written")

    # A reader that stops early: the command ends without a word (killed by SIGPIPE as other
    # filters are, or quietly with status 0 where SIGPIPE is ignored).
    for ignored in (False, True):
        reader = subprocess.Popen(["head", "-c", "100"], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL)
        def pipe_signal(ignored=ignored):
            import signal
            signal.signal(signal.SIGPIPE, signal.SIG_IGN if ignored else signal.SIG_DFL)
        result = subprocess.run([command, "--colors", "red,blue"], input=LINES, stdout=reader.stdin,
                                stderr=subprocess.PIPE, preexec_fn=pipe_signal)
        reader.stdin.close()
        reader.wait()
        name = f"closed pipe (SIGPIPE {'ignored' if ignored else 'default'})"
        want = 0 if ignored else -13
        expect(name, result, want, None)

    for failure in failures:
        print("FAIL " + failure)
    print("PASS" if not failures else f"{len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
