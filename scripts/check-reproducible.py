#!/usr/bin/env python3
"""Rebuilds the Windows release in another folder and checks that every byte is the same.

Copies the checkout's files (tracked and untracked, not ignored: the working
tree as it is) into a fresh folder with another name and path, builds the web
preset's page there in a build folder of its own and compares it with the
checkout's build/web/tintwell.html (built first, as the zips carry it), then
configures each Windows preset there with a build folder of its own (no object
file shared with the first build) and that second page, builds only the target
"package" (the three programs, the page and the zip), and compares
tintwell.exe, tintwell-hook.dll, tintwell-fade.exe, the zip and SHA256SUMS with
those of the checkout's build/<preset>, making that package first if needed; then puts the zips and one SHA256SUMS for both
in build/release, what a release publishes, checked there with sha256sum -c.
The second build gets SOURCE_DATE_EPOCH as the first derived it
(packaging/make_release_zip.py), since the copy has no git history. On a difference it names the file and where it differs (PE header
field or section; zip entry and what of it), keeps the second build for a
look and exits 1. Python 3 standard library only.

    scripts/check-reproducible.py                  # win32 and win64
    scripts/check-reproducible.py --presets win64
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.join(ROOT, "packaging"))
from make_release_zip import source_date_epoch  # noqa: E402

PROGRAMS = ["bin/tintwell.exe", "bin/tintwell-hook.dll", "bin/tintwell-fade.exe"]


class BuildError(Exception):
    pass


def run(command, cwd, log, env=None):
    with open(log, "a") as out:
        out.write(f"$ {' '.join(command)}\n")
        out.flush()
        status = subprocess.run(command, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT).returncode
    if status != 0:
        with open(log) as out:
            tail = "".join(out.readlines()[-30:])
        raise BuildError(f"{' '.join(command)} failed (status {status}); the end of {log}:\n{tail}")


def copy_source(destination):
    """The checkout's working tree without build folders: git's own and untracked files, or all but build/."""
    listing = subprocess.run(["git", "-C", ROOT, "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
                             capture_output=True)
    if listing.returncode == 0:
        for name in sorted(set(listing.stdout.decode().split("\0")) - {""}):
            source = os.path.join(ROOT, name)
            if os.path.lexists(source):  # a tracked file deleted in the working tree is not built
                os.makedirs(os.path.dirname(os.path.join(destination, name)), exist_ok=True)
                shutil.copy2(source, os.path.join(destination, name), follow_symlinks=False)
    else:
        shutil.copytree(ROOT, destination, symlinks=True, ignore=shutil.ignore_patterns("build", ".git"))


def pe_places(data, offsets):
    """Where the offsets fall in a PE file: header fields, the headers, sections or the tail."""
    try:
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        sections = struct.unpack_from("<H", data, pe + 6)[0]
        optional_size = struct.unpack_from("<H", data, pe + 20)[0]
        optional = pe + 24
        table = optional + optional_size
        places = [(pe + 8, 4, "PE header field TimeDateStamp"),
                  (optional + 64, 4, "PE header field CheckSum (follows from any other change)")]
        for index in range(sections):
            entry = table + 40 * index
            name = data[entry:entry + 8].rstrip(b"\0").decode(errors="replace")
            size, pointer = struct.unpack_from("<II", data, entry + 16)
            places.append((pointer, size, f"section {name}"))
        places.append((0, table + 40 * sections, "the headers"))
    except (struct.error, IndexError):
        return ["not a PE file"]
    found = {}
    for offset in offsets:
        start, _, name = next((place for place in places if place[0] <= offset < place[0] + place[1]),
                              (offset, 1, "past the sections"))
        found.setdefault(name, []).append(offset - start)
    return [name if name.startswith("PE header") else f"{name}: {len(at)} bytes from +0x{at[0]:x}"
            for name, at in found.items()]


def zip_difference(first, second):
    """The first entry of two zips that differs and in what, or None when every entry is the same."""
    with zipfile.ZipFile(first) as a, zipfile.ZipFile(second) as b:
        names_a, names_b = a.namelist(), b.namelist()
        if names_a != names_b:
            only_a, only_b = sorted(set(names_a) - set(names_b)), sorted(set(names_b) - set(names_a))
            if only_a or only_b:
                return f"entries only in the first {only_a}, only in the second {only_b}"
            return "the same entries in another order"
        for info_a, info_b in zip(a.infolist(), b.infolist()):
            what = [field for field in ("date_time", "create_system", "create_version", "extract_version",
                                        "external_attr", "internal_attr", "flag_bits", "compress_type",
                                        "extra", "comment", "CRC", "compress_size", "file_size")
                    if getattr(info_a, field) != getattr(info_b, field)]
            if what:
                return f"entry {info_a.filename}: {', '.join(what)}"
        return None


def difference(first, second):
    """None when the two files have the same bytes, else what differs."""
    if not os.path.exists(second):
        return "missing in the second build"
    with open(first, "rb") as a, open(second, "rb") as b:
        data_a, data_b = a.read(), b.read()
    if data_a == data_b:
        return None
    offsets = [i for i in range(min(len(data_a), len(data_b))) if data_a[i] != data_b[i]]
    text = f"{len(data_a)} and {len(data_b)} bytes, {len(offsets)} differ"
    if offsets:
        text += f", the first at 0x{offsets[0]:x}"
    if first.endswith((".exe", ".dll")):
        text += f" ({'; '.join(pe_places(data_a, offsets))})" if offsets else ""
    elif first.endswith(".zip"):
        text += f" ({zip_difference(first, second) or 'same entries: the zip structure itself'})"
    return text


def zips_of(build):
    sums = os.path.join(build, "SHA256SUMS")
    with open(sums) as file:
        return [line.split("  ", 1)[1].strip() for line in file if "  " in line]


def write_release(builds, folder):
    """What a release publishes, in folder: the builds' zips and one SHA256SUMS of them all,
    joined from each build's own, then checked there by sha256sum -c."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    joined = ""
    for build in builds:
        for name in zips_of(build):
            shutil.copy2(os.path.join(build, name), os.path.join(folder, name))
        with open(os.path.join(build, "SHA256SUMS")) as file:
            joined += file.read()
    with open(os.path.join(folder, "SHA256SUMS"), "w", newline="\n") as file:
        file.write(joined)
    check = subprocess.run(["sha256sum", "--strict", "-c", "SHA256SUMS"], cwd=folder, capture_output=True,
                           text=True)
    if check.returncode != 0:
        raise BuildError(f"sha256sum -c SHA256SUMS in {folder} failed:\n{check.stdout}{check.stderr}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--presets", nargs="+", default=["win32", "win64"])
    parser.add_argument("--jobs", type=int, default=2)
    args = parser.parse_args()

    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="tintwell-rebuild-")
    log = os.path.join(work, "build.log")
    copy = os.path.join(work, "second-source")
    env = dict(os.environ, SOURCE_DATE_EPOCH=str(source_date_epoch(ROOT)))
    failures = []
    try:
        # The page first: the zips carry it.
        for preset, target in [("web", "all")] + [(preset, "package") for preset in args.presets]:
            if not os.path.exists(os.path.join(ROOT, "build", preset, "CMakeCache.txt")):
                run(["cmake", "--preset", preset], ROOT, log)
            run(["cmake", "--build", "--preset", preset, "--target", target], ROOT, log)
        copy_source(copy)
        second_web = os.path.join(work, "second-build-web")
        print(f"web: building the page again in {second_web}", flush=True)
        run(["cmake", "--preset", "web", "-B", second_web], copy, log, env)
        run(["cmake", "--build", second_web, "-j", str(args.jobs)], copy, log, env)
        page = os.path.join(ROOT, "build", "web", "tintwell.html")
        what = difference(page, os.path.join(second_web, "tintwell.html"))
        if what:
            failures.append(f"{os.path.relpath(page, ROOT)} differs from the second build's: {what}")
        else:
            print(f"  same: {os.path.relpath(page, ROOT)}")
        for preset in args.presets:
            second = os.path.join(work, f"second-build-{preset}")
            print(f"{preset}: building the package again in {second}", flush=True)
            run(["cmake", "--preset", preset, "-B", second,
                 f"-DTINTWELL_WEB_PAGE={os.path.join(second_web, 'tintwell.html')}"], copy, log, env)
            run(["cmake", "--build", second, "--target", "package", "-j", str(args.jobs)], copy, log, env)
            first = os.path.join(ROOT, "build", preset)
            for name in PROGRAMS + zips_of(first) + ["SHA256SUMS"]:
                what = difference(os.path.join(first, name), os.path.join(second, name))
                shown = os.path.relpath(os.path.join(first, name), ROOT)
                if what:
                    failures.append(f"{shown} differs from {os.path.join(second, name)}: {what}")
                else:
                    print(f"  same: {shown}")
    except BuildError as error:
        print(f"check-reproducible: {error}", file=sys.stderr)
        print(f"check-reproducible: the second build is kept in {work}", file=sys.stderr)
        return 2
    if not failures:
        try:
            release = os.path.join(ROOT, "build", "release")
            write_release([os.path.join(ROOT, "build", preset) for preset in args.presets], release)
            print(f"  release: {os.path.relpath(release, ROOT)} holds the zips and their SHA256SUMS "
                  "(sha256sum -c passes)")
        except BuildError as error:
            failures.append(str(error))
    for failure in failures:
        print(f"check-reproducible: DIFFERS: {failure}", file=sys.stderr)
    if failures:
        print(f"check-reproducible: the second build is kept in {work}", file=sys.stderr)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    print(f"check-reproducible: ok, the page, {' and '.join(args.presets)} byte for byte the same from another folder "
          f"({time.monotonic() - started:.0f} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
