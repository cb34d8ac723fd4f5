#!/usr/bin/env python3
"""Measures tintwell.exe under Wine: Enter-to-sent time of a faded line, and CPU use while hooking idles.

Usage: measure.py [--build DIR] [--runs N] [--idle SECONDS]

Not a test: it prints numbers. With the stand-in chat client and an
eight-colour palette set through the window (count 8), it posts Enter
(key-down and character) for an 80-character line N times and times, inside
the driver, each Enter until the faded line is in the client's transcript;
every line is checked against tintwell-fade's command. Then it reads the CPU time
(utime + stime from /proc/PID/stat) of tintwell.exe, the stand-in and the
session's wineserver over SECONDS of idling with hooking on, and with
hooking off for comparison.
"""

import argparse
import os
import statistics
import sys
import time

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tintwell_harness import Fader, StandIn, Tintwell, sent  # noqa: E402
from wine_harness import E2EError, Driver, WineSession  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PALETTE = ["FF0000", "FF8000", "FFFF00", "00C000", "00C0FF", "0040FF", "8000FF", "FF00C0"]
LINE = ("The quick brown fox jumps over the lazy dog; Pack my box with five dozen jugs!! ")[:80]


def cpu_seconds(pid):
    """utime + stime of a Linux process, in seconds."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu(processes, seconds):
    """CPU seconds each process used over seconds of wall time."""
    before = {name: cpu_seconds(pid) for name, pid in processes.items()}
    time.sleep(seconds)
    return {name: cpu_seconds(pid) - before[name] for name, pid in processes.items()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "win64"), help="the win64 build folder")
    parser.add_argument("--runs", type=int, default=50, help="Enters to time")
    parser.add_argument("--idle", type=float, default=30.0, help="seconds of idling to measure")
    options = parser.parse_args()
    options.build = os.path.abspath(options.build)  # Wine wants its prefix as an absolute path
    e2e_bin = os.path.join(options.build, "tests", "e2e", "bin")
    with WineSession(template=os.path.join(options.build, "wine-template")) as session:
        driver = Driver(session, os.path.join(e2e_bin, "e2e-driver.exe"))
        fader = Fader(driver)
        standin = StandIn(session, driver, os.path.join(e2e_bin, "standin-client.exe")).start()
        tintwell = Tintwell(session, driver, os.path.join(options.build, "bin", "tintwell.exe")).start()
        for swatch, rgb in enumerate(PALETTE, start=1):
            tintwell.set_colour(swatch, rgb)
        tintwell.set_count(8)
        tintwell.hooking(True)
        tintwell.wait_watched(standin.box("room"), "0x0", "0x0", what="hooking on")

        times = [float(value) for value in
                 driver.value("timed-enter", standin.box("room"), standin.frame,
                              session.windows_path(standin.transcript.path), session.windows_path(standin.log.path),
                              LINE, options.runs, timeout=60 + options.runs * 5)]
        standin.expect_sent(*[sent("room", fader.markup(PALETTE, 8, LINE)[0])] * options.runs)
        print(f"Enter to faded line in the transcript, count 8, {len(LINE)} characters, {len(times)} runs: "
              f"median {statistics.median(times):.1f} ms, worst {max(times):.1f} ms, "
              f"best {min(times):.1f} ms", flush=True)

        processes = {"tintwell.exe": tintwell.unix_pid(), "stand-in": session.unix_pid(standin.program, "standin-client.exe"),
                     "wineserver": session.wineserver_pid()}
        for state in ("on", "off"):
            tintwell.hooking(state == "on")
            used = idle_cpu(processes, options.idle)
            print(f"CPU over {options.idle:.0f} s idle with hooking {state}: " +
                  ", ".join(f"{name} {seconds:.2f} s ({100 * seconds / options.idle:.1f} %)"
                            for name, seconds in used.items()), flush=True)
        standin.quit()
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except E2EError as error:
        print(f"measure.py: {error}", file=sys.stderr)
        sys.exit(1)
