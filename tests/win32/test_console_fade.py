#!/usr/bin/env python3
"""tintwell-fade.exe on a console window under Wine: text as text, colours as escapes.

Wine gives a program started on a terminal a console and shows it on the
terminal in UTF-8; a pseudo-terminal stands in for the terminal window
(WineSession.run_on_terminal). The same commands with pipes give the bytes
to compare with. Checked: accented letters come out as the characters they
are (code-page bytes of UTF-8 showed as mojibake before), --format ansi24
reaches the terminal as colour escapes with no warning, a line typed on the
console is faded as the text typed (with a word on how to end typed input,
which piped input does not get), and "/?" shows the help with its
examples in double quotes. What Wine cannot show: a console without escape
processing (Wine's has it) and Ctrl+Z ending typed input (Wine's terminal
console does not end input so). Python 3 standard library only.

    tests/win32/test_console_fade.py build/win64/bin/tintwell-fade.exe
"""

import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
from wine_harness import E2EError, WineSession  # noqa: E402

# What Wine's console adds on the terminal: cursor hiding and showing, line
# clearing, and its own line ends where a line reaches the terminal's width.
_CONSOLE_NOISE = re.compile(rb"\x1b\[\?25[lh]|\x1b\[K|[\r\n]")


def shown(received):
    return _CONSOLE_NOISE.sub(b"", received)


def piped(session, exe, args):
    done = subprocess.run(["wine", exe] + args, env=session.env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
    if done.returncode != 0:
        raise E2EError(f"piped {args}: status {done.returncode}: {done.stderr!r}")
    return done.stdout


def check(what, condition, detail):
    if not condition:
        print(f"test_console_fade: FAIL: {what}: {detail!r}")
        sys.exit(1)
    print(f"ok: {what}")


def main():
    exe = sys.argv[1]
    text = "h\u00e9llo w\u00f6rld"
    with WineSession(log=print) as session:
        for args in (["--palette", "rainbow", text], ["--colors", "red,blue", "--format", "ansi24", text]):
            status, received = session.run_on_terminal(exe, args)
            expected = piped(session, exe, args)
            check(f"{' '.join(args)}: status", status == 0, received)
            check(f"{' '.join(args)}: the terminal shows the piped UTF-8", shown(received) == shown(expected),
                  (received, expected))
            check(f"{' '.join(args)}: accented letters", b"\xc3\xa9" in received and b"\xc3\xb6" in received,
                  received)
            if "ansi24" in args:
                check("ansi24: colour escapes, no warning",
                      b"\x1b[38;2;" in received and b"escapes as text" not in received, received)

        # Typed on the console: the faded line comes back before the next is typed.
        expected = shown(piped(session, exe, ["--colors", "red,blue", text]))
        _, received = session.run_on_terminal(exe, ["--colors", "red,blue"], typed=text.encode() + b"\r",
                                               until=expected[-12:])
        check("a typed line is faded as the text typed", expected in shown(received), received)
        check("typed input is told how to end it", b"Ctrl+Z and Enter" in received, received)
        # From a pipe: the same lines, and no word about keys on standard error.
        done = subprocess.run(["wine", exe, "--colors", "red,blue"], env=session.env,
                              input=text.encode() + b"\n", stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60)
        check("piped input: faded, no word about keys",
              done.returncode == 0 and shown(done.stdout) == expected and b"Ctrl+" not in done.stderr,
              (done.returncode, done.stdout, done.stderr))

        status, received = session.run_on_terminal(exe, ["/?"])
        help_text = shown(received)
        check("/? shows the help", status == 0 and b"usage: tintwell-fade" in help_text, received)
        check("the help's examples use double quotes", b'"rainbow line"' in help_text
              and b"'rainbow line'" not in help_text, help_text)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except E2EError as error:
        print(f"test_console_fade: FAIL: {error}")
        sys.exit(1)
