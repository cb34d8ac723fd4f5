#!/usr/bin/env python3
"""Takes a PNG screenshot of tintwell.exe's window under Wine on a private Xvfb (builds nothing).

Usage: scripts/screenshot.py OUTPUT.png [--build DIR] [--colours RRGGBB,...] [--count N] [--with-client]
                             [--dpi N]

Runs the win64 build's tintwell.exe (build/win64 unless --build says
otherwise) in a throwaway Wine prefix. --colours sets the swatches co1, co2,
... through the window's sliders, --count the colour count. --with-client
also starts the stand-in chat client of the end-to-end tests, switches
hooking on and sends a few faded lines in its chat room, and the picture
shows both windows. --dpi sets the screen's DPI (96, 120 for 125 %, 144 for
150 %, 192 for 200 %). The user's keyboard cues are set as Windows has them
(access keys underlined once Alt is pressed; Wine underlines them always), so
the picture shows the window as it opens on Windows. Needs wine, Xvfb,
xdotool and ImageMagick's import.
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from tintwell_harness import WAIT, StandIn, Tintwell  # noqa: E402
from wine_harness import E2EError, Driver, WineSession, fields  # noqa: E402

CLIENT_LINES = ["Hello, chat room!", "Tintwell fades every line you send", "through two to eight colours."]


def rect(text):
    return tuple(int(n) for n in text.split(","))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="the PNG file to write")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "win64"), help="the win64 build folder")
    parser.add_argument("--colours", default="", help="swatch colours, RRGGBB separated by commas")
    parser.add_argument("--count", type=int, default=0, help="the colour count, 2..8")
    parser.add_argument("--with-client", action="store_true", help="show the stand-in chat client too")
    parser.add_argument("--dpi", type=int, default=96, help="the screen's DPI (default 96)")
    options = parser.parse_args()
    colours = [c.strip().lstrip("#") for c in options.colours.split(",") if c.strip()]
    e2e_bin = os.path.join(options.build, "tests", "e2e", "bin")
    try:
        with WineSession(log=lambda text: print(text, file=sys.stderr),
                         template=os.path.join(options.build, "wine-template")) as session:
            setup = [["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                      "/d", str(options.dpi), "/f"],
                     ["wine", os.path.join(e2e_bin, "a11y-probe.exe"), "--keyboard-cues", "off"]]
            for command in setup:  # before the first program that reads them starts
                if subprocess.run(command, env=session.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL, timeout=60).returncode != 0:
                    raise E2EError(f"{' '.join(command)} failed")
            driver = Driver(session, os.path.join(e2e_bin, "e2e-driver.exe"))
            standin = None
            if options.with_client:
                standin = StandIn(session, driver, os.path.join(e2e_bin, "standin-client.exe"))
                standin.start([("chat", "room", "Lobby")])
            tintwell = Tintwell(session, driver, os.path.join(options.build, "bin", "tintwell.exe")).start()
            for swatch, rgb in enumerate(colours[:8], start=1):
                tintwell.set_colour(swatch, rgb)
            if options.count:
                tintwell.set_count(options.count)
            shown = [tintwell.info()["window"]]
            if standin is not None:
                tintwell.hooking(True)
                tintwell.wait_watched(standin.box("room"), "0x0", "0x0", what="hooking on")
                for line in CLIENT_LINES:
                    standin.post_line("room", line)
                    # Each line is sent before the next is written into the box.
                    standin.transcript.wait_for(r"^room\t", WAIT, "the line sent", [standin.program])
                    standin.transcript.mark()
                standin.sync()
                shown.append(fields(driver.value("info", standin.frame))["window"])
            # The smallest box around every window shown, within the screen.
            boxes = [rect(text) for text in shown]
            left, top = max(0, min(b[0] for b in boxes)), max(0, min(b[1] for b in boxes))
            right, bottom = max(b[0] + b[2] for b in boxes), max(b[1] + b[3] for b in boxes)
            driver.step("sync", tintwell.form)
            crop = f"{right - left}x{bottom - top}+{left}+{top}"
            session.screenshot(os.path.abspath(options.output), crop)
    except E2EError as error:
        print(f"screenshot.py: {error}", file=sys.stderr)
        return 1
    print(options.output)
    return 0


if __name__ == "__main__":
    sys.exit(main())
