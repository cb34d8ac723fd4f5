#!/usr/bin/env python3
"""Wine test of tintwell.exe's skin at 96, 120, 144 and 192 DPI: the drawing made for each DPI, not a stretch.

Usage: test_window_scales.py --bin FOLDER --e2e-bin FOLDER --resources FOLDER [--keep] [--only SCENARIO...]

For each DPI the session's screen DPI is set (the user's LogPixels) and
tintwell.exe started; the window's client area must have the table's size
at that DPI, and its title strip (where no element lies) must show exactly
the pixels of the skin drawn for that DPI (resources/skin.bmp, skin-125.png,
skin-150.png, skin-200.png): the drawing is used as it is, sharp, where a
stretched 96 DPI skin would differ. Pixels are read with ImageMagick.
"""

import argparse
import os
import subprocess
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tintwell_harness import first_missing, run_scenarios, scenario_options, STEP, Tintwell  # noqa: E402
from wine_harness import E2EError, Driver  # noqa: E402

# DPI: the skin's drawing, the client area (2700 x 1725 twips) and the title strip's height (300 twips).
SCALES = {
    96: ("skin.bmp", (180, 115), 20),
    120: ("skin-125.png", (225, 144), 25),
    144: ("skin-150.png", (270, 173), 30),
    192: ("skin-200.png", (360, 230), 40),
}


def rgb(command, env=None):
    """The raw 8-bit RGB bytes ImageMagick writes for command's image."""
    done = subprocess.run(command + ["-depth", "8", "rgb:-"], env=env, capture_output=True, timeout=STEP)
    if done.returncode != 0:
        raise E2EError(f"{' '.join(command)}: {done.stderr.decode('utf-8', 'replace')[-500:]}")
    return done.stdout


class Context:
    def __init__(self, session, options):
        self.session = session
        self.options = options
        self.exe = os.path.join(options.bin, "tintwell.exe")
        self.driver_exe = os.path.join(options.e2e_bin, "e2e-driver.exe")

    def window_at(self, dpi):
        """Starts tintwell.exe with the screen at dpi; returns it and the screen's client area box."""
        done = subprocess.run(["wine", "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                               "REG_DWORD", "/d", str(dpi), "/f"], env=self.session.env, capture_output=True,
                              timeout=STEP)
        if done.returncode != 0:
            raise E2EError(f"could not set {dpi} DPI: {done.stdout!r}")
        driver = Driver(self.session, self.driver_exe)  # a new process: it sees the new DPI
        seen = driver.value("dpi")[0]
        if seen != str(dpi):
            raise E2EError(f"the screen runs at {seen} DPI after setting {dpi}")
        t = Tintwell(self.session, driver, self.exe).start()
        driver.step("sync", t.form)
        return t, tuple(int(n) for n in t.info()["client"].split(","))


def make_scenario(dpi):
    drawing, client_size, strip = SCALES[dpi]

    def scenario(c):
        t, client = c.window_at(dpi)
        try:
            if client[2:] != client_size:
                raise E2EError(f"client area {client[2]}x{client[3]} at {dpi} DPI, expected "
                               f"{client_size[0]}x{client_size[1]}")
            wanted = rgb(["convert", os.path.join(c.options.resources, drawing), "-crop",
                          f"{client_size[0]}x{strip}+0+0", "+repage"])
            # The screen shows the window once Wine has drawn it: read until two reads agree.
            crop = f"{client_size[0]}x{strip}+{client[0]}+{client[1]}"
            shown, previous = None, b""
            for _ in range(20):
                shown = rgb(["import", "-window", "root", "-crop", crop, "+repage"], env=c.session.env)
                if shown == previous:
                    break
                previous = shown
            if shown != wanted:
                differ = sum(1 for i in range(0, min(len(shown), len(wanted)), 3)
                             if shown[i:i + 3] != wanted[i:i + 3])
                raise E2EError(f"at {dpi} DPI the title strip differs from {drawing} in {differ} of "
                               f"{len(wanted) // 3} pixels")
        finally:
            t.post_click("Label4")
            t.wait_exit('"exit"')

    scenario.__name__ = f"skin_drawn_for_{dpi}_dpi"
    return scenario


SCENARIOS = [make_scenario(dpi) for dpi in SCALES]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bin", required=True, help="folder with tintwell.exe")
    parser.add_argument("--e2e-bin", required=True, help="folder with e2e-driver.exe")
    parser.add_argument("--resources", required=True, help="the resources folder with the skin's drawings")
    scenario_options(parser)
    options = parser.parse_args()
    if first_missing([os.path.join(options.bin, "tintwell.exe"), os.path.join(options.e2e_bin, "e2e-driver.exe")]):
        return 1
    return run_scenarios(SCENARIOS, options, lambda session: Context(session, options))


if __name__ == "__main__":
    sys.exit(main())
