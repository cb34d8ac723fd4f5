#!/usr/bin/env python3
"""Runs the built tintwell.exe under Wine beside the stand-in chat client (scripts/run.sh builds first).

Usage: scripts/run.py [--demo] [--build DIR] [--keep]

With a display (DISPLAY set, no --demo): Tintwell and the stand-in client
open on it, in a throwaway Wine prefix. Tintwell's swatches start black, and
a black palette fades every character to black, so the sample palette
fades\\rainbow.fad is opened for you first, through Tintwell's own "open"
command. Then click "on" in Tintwell, type a line into the chat room's lower
box and press Enter: the line arrives as a gradient. Tintwell's "exit" (or
Ctrl-C here) ends the session and everything in it.

Without a display, or with --demo: the same on a private Xvfb screen, then
one scripted Enter (hooking switched on with a click on "on", a line typed
with real key presses), the faded line checked and shown, and a screenshot of
both windows saved to build/run/screenshot.png.

Tintwell's window and elements are found through the end-to-end driver, by
window class and by control ID from the element table.
"""

import argparse
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from tintwell_harness import WAIT, StandIn, Tintwell  # noqa: E402
from wine_harness import E2EError, Driver, WineSession, fields  # noqa: E402

PALETTE = "rainbow.fad"
LINE = "Tintwell fades every line you type"
# The chat client's windows: a welcome window, an Instant Message, the chat room in front.
DOCUMENTS = [("other", "welcome", "Welcome"), ("im1", "buddy", "Buddy - Instant Message"),
             ("chat", "room", "Lobby")]


def say(text):
    print(text, flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--demo", action="store_true", help="play one scripted Enter on a private screen")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "win64"), help="the win64 build folder")
    parser.add_argument("--keep", action="store_true", help="keep the session folder (prefix, logs)")
    options = parser.parse_args()
    display = os.environ.get("DISPLAY") or None
    demo = options.demo or display is None
    run = os.path.join(ROOT, "build", "run")
    os.makedirs(run, exist_ok=True)
    for name in ("standin.log", "standin-transcript.txt", "screenshot.png"):
        if os.path.exists(os.path.join(run, name)):
            os.remove(os.path.join(run, name))
    e2e_bin = os.path.join(options.build, "tests", "e2e", "bin")
    try:
        with WineSession(keep=options.keep, display=None if demo else display,
                         template=os.path.join(options.build, "wine-template")) as session:
            driver = Driver(session, os.path.join(e2e_bin, "e2e-driver.exe"))
            standin = StandIn(session, driver, os.path.join(e2e_bin, "standin-client.exe"), folder=run)
            standin.start(DOCUMENTS)
            tintwell = Tintwell(session, driver, os.path.join(options.build, "bin", "tintwell.exe")).start()
            tintwell.open_palette(PALETTE)
            say(f'Tintwell opened the sample palette fades\\{PALETTE} with its own "open" command: '
                f"its swatches start black, and a black palette fades every line to black. Other "
                f'palettes: "open" again; your own colours: click a swatch, move the sliders.')
            if demo:
                return play(session, tintwell, standin, run)
            on, exit_ = tintwell.captions["hooking-is-off"], tintwell.captions["exit"]
            say(f'Tintwell and the stand-in chat client are running on {display}.\n'
                f'  1. Click "{on}" in Tintwell (top right) to switch hooking on.\n'
                f"  2. Type a line into the lower box of the chat room (Lobby) and press Enter:\n"
                f"     it arrives as a gradient of the palette's colours.\n"
                f'  "{exit_}" in Tintwell (or Ctrl-C here) ends the session.\n'
                f"  The chat client's transcript: {standin.transcript.path}")
            tintwell.program.popen.wait()
            return 0
    except E2EError as error:
        print(f"run: {error}", file=sys.stderr)
        return 1


def play(session, tintwell, standin, run):
    """One scripted Enter: hooking on, a line typed into the chat room, the faded line, a screenshot."""
    tintwell.hooking(True)
    tintwell.wait_watched(standin.box("room"), "0x0", "0x0", what="hooking on")
    standin.type_line("room", LINE)
    line = standin.transcript.wait_for(r"^room\t.*Font Color", WAIT, "the faded line in the transcript",
                                       [standin.program]).group(0)
    if len(set(re.findall(r"Color=#([0-9A-Fa-f]{6})", line))) < 2:
        raise E2EError(f"the line was not faded through the palette's colours: {line!r}")
    standin.sync()
    boxes = [tuple(int(n) for n in fields(tintwell.driver.value("info", window))["window"].split(","))
             for window in (tintwell.form, standin.frame)]
    left, top = max(0, min(b[0] for b in boxes)), max(0, min(b[1] for b in boxes))
    right, bottom = max(b[0] + b[2] for b in boxes), max(b[1] + b[3] for b in boxes)
    screenshot = os.path.join(run, "screenshot.png")
    session.screenshot(screenshot, f"{right - left}x{bottom - top}+{left}+{top}")
    say("Sent by the chat client:\n" + line.split("\t", 1)[1])
    say(f"Screenshot of both windows: {screenshot}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
