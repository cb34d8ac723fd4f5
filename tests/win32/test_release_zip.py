#!/usr/bin/env python3
"""The release zip under Wine: its content, then tintwell.exe started from a fresh unpacked folder.

Checks that the zip holds one top folder named like the zip and in it exactly
the programs, the sample palettes in fades\\, the page tintwell.html, README.txt
and LICENSE.txt (CRLF line ends), every entry with the same time; that SHA256SUMS beside the zip
gives its hash; unpacks it into a fresh folder, starts tintwell.exe from there
in a session of the one Wine harness
(tests/e2e/wine_harness.py: throwaway prefix, private Xvfb, clean-up) and
waits (bounded) for its window, found by class through the end-to-end
driver. Python 3 standard library only.

    tests/win32/test_release_zip.py --zip build/win64/tintwell-1.0.0-win64.zip \\
        --fades fades --e2e-bin build/win64/tests/e2e/bin
"""

import argparse
import hashlib
import os
import shutil
import sys
import tempfile
import time
import zipfile

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "e2e"))
from tintwell_harness import names  # noqa: E402
from wine_harness import E2EError, Driver, WineSession  # noqa: E402

PROGRAMS = {"tintwell.exe", "tintwell-hook.dll", "tintwell-fade.exe"}
TEXTS = {"README.txt", "LICENSE.txt", "THIRD-PARTY.txt"}
PAGE = "tintwell.html"
WINDOW_TIMEOUT_MS = 60000


def fail(message):
    print(f"test_release_zip: FAIL: {message}")
    sys.exit(1)


def check_content(archive, top, fades):
    outside = [n for n in archive.namelist() if n != f"{top}/" and not n.startswith(f"{top}/")]
    if outside:
        fail(f"the zip holds {outside} outside its one top folder {top}/")
    names = {n[len(top) + 1:] for n in archive.namelist() if not n.endswith("/")}
    expected = PROGRAMS | TEXTS | {PAGE} | {f"fades/{n}" for n in os.listdir(fades) if n.endswith(".fad")}
    if names != expected:
        fail(f"the zip holds {sorted(names - expected)} that it should not "
             f"and lacks {sorted(expected - names)}")
    for name in sorted(TEXTS):
        text = archive.read(f"{top}/{name}")
        if b"\n" not in text or text.count(b"\n") != text.count(b"\r\n"):
            fail(f"{name} does not have CRLF line ends throughout")
    page = archive.read(f"{top}/{PAGE}")
    if not page.startswith(b"<!DOCTYPE html>") or b'id="engine-module"' not in page:
        fail(f"{PAGE} is not the page with its engine")
    times = {info.date_time for info in archive.infolist()}
    if len(times) != 1:
        fail(f"the zip's entries have {len(times)} different times, not one: {sorted(times)}")
    print(f"zip content ok: {len(names)} files in {top}/, all dated {times.pop()}")


def check_sums(zip_path):
    sums = os.path.join(os.path.dirname(zip_path), "SHA256SUMS")
    if not os.path.exists(sums):
        fail(f"no SHA256SUMS beside {zip_path}")
    with open(zip_path, "rb") as file:
        line = f"{hashlib.sha256(file.read()).hexdigest()}  {os.path.basename(zip_path)}"
    with open(sums) as file:
        if line not in file.read().splitlines():
            fail(f"{sums} lacks the line {line!r}")
    print(f"SHA256SUMS ok: {line}")


def run_unpacked(archive, top, work, e2e_bin):
    unpacked = os.path.join(work, "Downloads")
    archive.extractall(unpacked)
    if os.listdir(unpacked) != [top]:
        fail(f"unpacking gave {sorted(os.listdir(unpacked))}, not the one folder {top}")
    folder = os.path.join(unpacked, top)
    fades = os.path.join(folder, "fades")
    if not os.path.isdir(fades) or not any(n.endswith(".fad") for n in os.listdir(fades)):
        fail("no fades folder with palettes beside the unpacked tintwell.exe")
    try:
        with WineSession(log=print) as session:
            driver = Driver(session, os.path.join(e2e_bin, "e2e-driver.exe"))
            form_class = names(driver)["form-class"]
            started = time.monotonic()
            # Started from another folder: the program finds its files beside itself.
            program = session.start_program("tintwell", os.path.join(folder, "tintwell.exe"), [], cwd=work)
            try:
                window = driver.value("wait-window", form_class, WINDOW_TIMEOUT_MS,
                                      timeout=WINDOW_TIMEOUT_MS / 1000 + 10)[0]
            except E2EError as error:
                fail(f"no shown {form_class} window (status {program.popen.poll()}): {error}")
            print(f"tintwell.exe showed its window after {time.monotonic() - started:.1f} s (window {window})")
            if not program.running():
                fail("tintwell.exe ended right after showing its window")
    except E2EError as error:
        fail(str(error))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--zip", required=True, help="tintwell-VERSION-win64.zip")
    parser.add_argument("--fades", required=True, help="the source folder of the sample palettes")
    parser.add_argument("--e2e-bin", required=True, help="the folder with e2e-driver.exe")
    args = parser.parse_args()
    if not os.path.exists(args.zip):
        fail(f"{args.zip} is missing: cmake --build --preset win64 --target package makes it")
    top = os.path.basename(args.zip).removesuffix(".zip")
    check_sums(args.zip)
    work = tempfile.mkdtemp(prefix="tintwell-zip-")
    try:
        with zipfile.ZipFile(args.zip) as archive:
            check_content(archive, top, args.fades)
            run_unpacked(archive, top, work, args.e2e_bin)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("test_release_zip: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
