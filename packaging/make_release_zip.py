#!/usr/bin/env python3
"""Zips a staged release folder reproducibly and writes SHA256SUMS beside the zip.

The zip holds one top folder, the staged folder under its own name, so that
unpacking never scatters files. Its bytes depend only on the staged files:
entries in a fixed order (path components compared as bytes, each folder
before what it holds), every entry dated SOURCE_DATE_EPOCH, fixed attributes
(folders 755, programs 755, other files 644, no owner), no extra fields and no
comment. SOURCE_DATE_EPOCH comes from the environment (the Reproducible Builds
convention), else from the source's last commit, else 1980-01-01 00:00:00 UTC,
the earliest time a zip can hold. Python 3 standard library only.

    make_release_zip.py --source . --zip build/win64/tintwell-1.0.0-win64.zip \\
        build/win64/package-stage/tintwell-1.0.0-win64
"""

import argparse
import hashlib
import os
import subprocess
import sys
import time
import zipfile

ZIP_EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC: the DOS date of zip entries starts there
ZIP_LATEST = 4354819198  # 2107-12-31 23:59:58 UTC: where it ends
PROGRAM_SUFFIXES = (".exe", ".dll")
UNIX_FILE, UNIX_FOLDER = 0o100000, 0o040000
DOS_FOLDER = 0x10
UNIX_SYSTEM = 3  # "made by" Unix: the high 16 bits of the attributes hold the mode


def fail(message):
    print(f"make_release_zip: {message}", file=sys.stderr)
    sys.exit(1)


def source_date_epoch(source):
    """The time of the build's inputs: SOURCE_DATE_EPOCH, the last commit's time, or the fallback."""
    value = os.environ.get("SOURCE_DATE_EPOCH")
    if value is not None:
        if not value.isdigit():
            fail(f"SOURCE_DATE_EPOCH is not a count of seconds: {value!r}")
        return int(value)
    try:
        # Only the source's own repository, not one it happens to be unpacked in.
        top = subprocess.run(["git", "-C", source, "rev-parse", "--show-toplevel"], capture_output=True,
                             text=True, check=True).stdout.strip()
        if os.path.realpath(top) == os.path.realpath(source):
            return int(subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"], capture_output=True,
                                      text=True, check=True).stdout.strip())
    except (OSError, subprocess.CalledProcessError, ValueError):
        pass
    print(f"make_release_zip: no git history in {source}: entries dated 1980-01-01; a release's zip needs "
          "SOURCE_DATE_EPOCH set to its commit's time", file=sys.stderr)
    return ZIP_EARLIEST


def entries(stage):
    """(name in the zip, path on disk) of the staged folder and everything in it, in the zip's order."""
    top = os.path.basename(os.path.normpath(stage))
    found = [((top,), stage)]
    for folder, folders, files in os.walk(stage):
        relative = os.path.relpath(folder, stage)
        parts = (top,) if relative == "." else (top,) + tuple(relative.split(os.sep))
        found += [(parts + (name,), os.path.join(folder, name)) for name in folders + files]
    found.sort(key=lambda entry: [part.encode() for part in entry[0]])
    return [("/".join(parts), path) for parts, path in found]


def write_zip(stage, zip_path, date_time):
    partial = zip_path + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name, path in entries(stage):
            folder = os.path.isdir(path)
            info = zipfile.ZipInfo(name + "/" if folder else name, date_time)
            info.create_system = UNIX_SYSTEM
            if folder:
                info.external_attr = (UNIX_FOLDER | 0o755) << 16 | DOS_FOLDER
                archive.writestr(info, b"")
                continue
            mode = 0o755 if name.endswith(PROGRAM_SUFFIXES) else 0o644
            info.external_attr = (UNIX_FILE | mode) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as file:
                archive.writestr(info, file.read(), compresslevel=9)
    os.replace(partial, zip_path)


def write_sums(zip_path):
    """SHA256SUMS beside the zip, in sha256sum's format: `sha256sum -c SHA256SUMS` checks it there."""
    with open(zip_path, "rb") as file:
        digest = hashlib.sha256(file.read()).hexdigest()
    sums = os.path.join(os.path.dirname(zip_path), "SHA256SUMS")
    with open(sums, "w", newline="\n") as file:
        file.write(f"{digest}  {os.path.basename(zip_path)}\n")
    return digest


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--source", required=True, help="the source folder (for its last commit's time)")
    parser.add_argument("--zip", required=True, help="the zip to write: the staged folder's name and .zip")
    parser.add_argument("stage", help="the staged release folder (cmake --install --prefix)")
    args = parser.parse_args()
    top = os.path.basename(os.path.normpath(args.stage))
    if not os.path.isdir(args.stage):
        fail(f"{args.stage} is not a folder")
    if os.path.basename(args.zip) != top + ".zip":
        fail(f"the zip {os.path.basename(args.zip)} would not be named like its top folder {top}")
    dated = time.gmtime(min(max(source_date_epoch(args.source), ZIP_EARLIEST), ZIP_LATEST))
    write_zip(args.stage, args.zip, dated[:6])
    digest = write_sums(args.zip)
    print(f"{args.zip}: sha256 {digest} (entries dated {time.strftime('%Y-%m-%d %H:%M:%S', dated)} UTC)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
