#!/usr/bin/env python3
"""The release zip under Wine: its content, then tintwell.exe started from a fresh unpacked folder.

Checks that the zip holds exactly the programs, the sample palettes in fades\\,
README.txt and LICENSE.txt (CRLF line ends), unpacks it into a fresh folder,
starts tintwell.exe from there in a throwaway Wine prefix and waits (bounded)
for its window, then stops everything in that prefix with `wineserver -k`.
Runs on the display it is given (xvfb-run -a). Python 3 standard library only.

    xvfb-run -a tests/win32/test_release_zip.py --zip build/win64/tintwell-1.0.0-win64.zip \\
        --fades fades
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

PROGRAMS = {"tintwell.exe", "tintwell-hook.dll", "tintwell-fade.exe"}
TEXTS = {"README.txt", "LICENSE.txt"}
WINDOW_TITLE = "Tintwell"
WINDOW_TIMEOUT = 240.0  # a fresh prefix boots first; the machine may be busy


def fail(message):
    print(f"test_release_zip: FAIL: {message}")
    sys.exit(1)


def check_content(archive, fades):
    names = {n for n in archive.namelist() if not n.endswith("/")}
    expected = PROGRAMS | TEXTS | {f"fades/{n}" for n in os.listdir(fades) if n.endswith(".fad")}
    if names != expected:
        fail(f"the zip holds {sorted(names - expected)} that it should not "
             f"and lacks {sorted(expected - names)}")
    for name in sorted(TEXTS):
        text = archive.read(name)
        if b"\n" not in text or text.count(b"\n") != text.count(b"\r\n"):
            fail(f"{name} does not have CRLF line ends throughout")
    print(f"zip content ok: {len(names)} files")


def find_window(env):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{WINDOW_TITLE}$"],
                            env=env, capture_output=True, text=True)
    return result.stdout.split()


def run_unpacked(archive, work):
    folder = os.path.join(work, "Tintwell")
    archive.extractall(folder)
    fades = os.path.join(folder, "fades")
    if not os.path.isdir(fades) or not any(n.endswith(".fad") for n in os.listdir(fades)):
        fail("no fades folder with palettes beside the unpacked tintwell.exe")

    env = dict(os.environ)
    env.update({
        "WINEPREFIX": os.path.join(work, "prefix"),
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree=d;mshtml=d",  # no Mono or Gecko dialogs while the prefix boots
    })
    if not env.get("DISPLAY"):
        fail("no DISPLAY: run the test under xvfb-run -a")
    os.mkdir(env["WINEPREFIX"])
    log_path = os.path.join(work, "wine.log")
    started = time.monotonic()
    with open(log_path, "wb") as log:
        # Started from another folder: the program finds its files beside itself.
        program = subprocess.Popen(["wine", os.path.join(folder, "tintwell.exe")], cwd=work, env=env,
                                   stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        windows = []
        while not windows:
            if program.poll() is not None:
                fail(f"tintwell.exe ended (status {program.returncode}) before showing its window")
            if time.monotonic() - started > WINDOW_TIMEOUT:
                fail(f"no '{WINDOW_TITLE}' window within {WINDOW_TIMEOUT:.0f} s")
            time.sleep(0.5)
            windows = find_window(env)
        print(f"tintwell.exe showed its window after {time.monotonic() - started:.1f} s "
              f"(X window {windows[0]})")
        if program.poll() is not None:
            fail("tintwell.exe ended right after showing its window")
    finally:
        subprocess.run(["wineserver", "-k"], env=env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.killpg(program.pid, 9)
            program.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zip", required=True, help="tintwell-VERSION-win64.zip")
    parser.add_argument("--fades", required=True, help="the source folder of the sample palettes")
    args = parser.parse_args()
    for tool in ("wine", "wineserver", "xdotool"):
        if shutil.which(tool) is None:
            fail(f"{tool} is not installed (scripts/install-deps.sh installs it)")
    if not os.path.exists(args.zip):
        fail(f"{args.zip} is missing: cmake --build --preset win64 --target package makes it")
    work = tempfile.mkdtemp(prefix="tintwell-zip-")
    try:
        with zipfile.ZipFile(args.zip) as archive:
            check_content(archive, args.fades)
            run_unpacked(archive, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("test_release_zip: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
