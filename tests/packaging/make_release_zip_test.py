#!/usr/bin/env python3
"""The release zip's bytes (packaging/make_release_zip.py) and the rebuild check's diagnosis.

Fast, without Wine or a compiler: zips made from stages that differ only in
what a build's folder, clock and umask leave (folder names, file times, modes,
creation order) must be the same bytes; the layout, dates and SHA256SUMS are
checked; and scripts/check-reproducible.py must say where two zips or two PE
files differ. Python 3 standard library only.
"""

import hashlib
import importlib.util
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.dont_write_bytecode = True  # keep the source folder clean
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MAKE_ZIP = os.path.join(ROOT, "packaging", "make_release_zip.py")
TOP = "tintwell-9.8.7-win64"
FILES = {  # path in the stage: content
    "tintwell.exe": b"MZ program",
    "tintwell-hook.dll": b"MZ hook",
    "README.txt": b"read me\r\n",
    "fades/rainbow.fad": b'"255\r\n0\r\n"\r\n',
    "fades/ocean.fad": b'"0\r\n"\r\n',
}


def load_checker():
    spec = importlib.util.spec_from_file_location("check_reproducible",
                                                  os.path.join(ROOT, "scripts", "check-reproducible.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class ReleaseZipTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="tintwell-zip-test-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def stage(self, parent, order, mtime, mode):
        stage = os.path.join(self.work, parent, TOP)
        for name in order:
            path = os.path.join(stage, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as file:
                file.write(FILES[name])
            os.chmod(path, mode)
            os.utime(path, (mtime, mtime))
        return stage

    def make_zip(self, stage, epoch="1797462077", source=ROOT):
        zip_path = os.path.join(os.path.dirname(stage), TOP + ".zip")
        env = dict(os.environ)
        env.pop("SOURCE_DATE_EPOCH", None)
        if epoch is not None:
            env["SOURCE_DATE_EPOCH"] = epoch
        result = subprocess.run([sys.executable, MAKE_ZIP, "--source", source, "--zip", zip_path, stage],
                                env=env, capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return zip_path, result.stderr

    def test_same_bytes_whatever_folder_times_modes_and_order(self):
        first = self.stage("a", sorted(FILES), 1000000000, 0o600)
        second = self.stage("build-elsewhere/b", sorted(FILES, reverse=True), 1800000000, 0o775)
        zip_a, zip_b = self.make_zip(first)[0], self.make_zip(second)[0]
        with open(zip_a, "rb") as a, open(zip_b, "rb") as b:
            self.assertEqual(a.read(), b.read())
        for name in ("SHA256SUMS",):
            with open(os.path.join(os.path.dirname(zip_a), name)) as a, \
                 open(os.path.join(os.path.dirname(zip_b), name)) as b:
                self.assertEqual(a.read(), b.read())

    def test_one_top_folder_fixed_order_dates_and_modes(self):
        zip_path = self.make_zip(self.stage("a", sorted(FILES), 1000000000, 0o600))[0]
        with zipfile.ZipFile(zip_path) as archive:
            self.assertEqual(archive.namelist(), [
                f"{TOP}/", f"{TOP}/README.txt", f"{TOP}/fades/", f"{TOP}/fades/ocean.fad",
                f"{TOP}/fades/rainbow.fad", f"{TOP}/tintwell-hook.dll", f"{TOP}/tintwell.exe"])
            for info in archive.infolist():
                with self.subTest(entry=info.filename):
                    self.assertEqual(info.date_time, (2026, 12, 16, 23, 1, 16))  # the epoch, UTC, even seconds
                    self.assertEqual(info.extra, b"")
                    mode = info.external_attr >> 16
                    expected = 0o40755 if info.is_dir() else 0o100755 if info.filename.endswith(
                        (".exe", ".dll")) else 0o100644
                    self.assertEqual(mode, expected, oct(mode))
                    if not info.is_dir():
                        self.assertEqual(archive.read(info), FILES[info.filename[len(TOP) + 1:]])

    def test_sha256sums_checks_with_sha256sum(self):
        zip_path = self.make_zip(self.stage("a", sorted(FILES), 1000000000, 0o644))[0]
        folder = os.path.dirname(zip_path)
        with open(zip_path, "rb") as file:
            digest = hashlib.sha256(file.read()).hexdigest()
        with open(os.path.join(folder, "SHA256SUMS")) as file:
            self.assertEqual(file.read(), f"{digest}  {TOP}.zip\n")
        if shutil.which("sha256sum"):
            subprocess.run(["sha256sum", "--quiet", "-c", "SHA256SUMS"], cwd=folder, check=True)

    def test_dates_from_epoch_commit_or_1980(self):
        stage = self.stage("a", sorted(FILES), 1000000000, 0o644)
        no_git = os.path.join(self.work, "no-git")
        os.makedirs(no_git)
        head = subprocess.run(["git", "-C", ROOT, "log", "-1", "--format=%ct"], capture_output=True, text=True)
        cases = [  # SOURCE_DATE_EPOCH, source folder, date of every entry or None for the commit's
            ("0", ROOT, (1980, 1, 1, 0, 0, 0)),  # before what a zip can hold: its earliest date
            ("1700000001", ROOT, (2023, 11, 14, 22, 13, 20)),  # odd seconds: the zip keeps even ones
            (None, no_git, (1980, 1, 1, 0, 0, 0)),
        ]
        if head.returncode == 0:
            cases.append((None, ROOT, None))
        for epoch, source, expected in cases:
            with self.subTest(epoch=epoch, source=source):
                zip_path, notes = self.make_zip(stage, epoch, source)
                with zipfile.ZipFile(zip_path) as archive:
                    dates = {info.date_time for info in archive.infolist()}
                if expected is None:
                    expected = time.gmtime(int(head.stdout))[:5]
                    dates = {date[:5] for date in dates}
                self.assertEqual(dates, {expected})
                self.assertEqual("no git history" in notes, source == no_git)

    def test_refuses_a_bad_epoch_and_a_zip_named_unlike_its_folder(self):
        stage = self.stage("a", sorted(FILES), 1000000000, 0o644)
        cases = [  # extra arguments, SOURCE_DATE_EPOCH, words of the error
            ([], "yesterday", "SOURCE_DATE_EPOCH is not a count of seconds"),
            (["--zip", os.path.join(self.work, "other.zip")], "0", "would not be named like its top folder"),
        ]
        for arguments, epoch, words in cases:
            with self.subTest(words=words):
                command = [sys.executable, MAKE_ZIP, "--source", ROOT,
                           "--zip", os.path.join(self.work, "a", TOP + ".zip"), *arguments, stage]
                result = subprocess.run(command, env=dict(os.environ, SOURCE_DATE_EPOCH=epoch),
                                        capture_output=True, text=True)
                self.assertEqual(result.returncode, 1)
                self.assertIn(words, result.stderr)


class CheckReproducibleDiagnosisTest(unittest.TestCase):
    def setUp(self):
        self.checker = load_checker()
        self.work = tempfile.mkdtemp(prefix="tintwell-diff-test-")
        self.addCleanup(shutil.rmtree, self.work, ignore_errors=True)

    def write(self, name, data):
        path = os.path.join(self.work, name)
        with open(path, "wb") as file:
            file.write(data)
        return path

    def test_release_joins_each_builds_sums_and_checks_them(self):
        builds, lines = [], ""
        for arch in ("win32", "win64"):
            build = os.path.join(self.work, arch)
            os.makedirs(build)
            data = f"zip of {arch}".encode()
            with open(os.path.join(build, f"tintwell-1.0.0-{arch}.zip"), "wb") as file:
                file.write(data)
            line = f"{hashlib.sha256(data).hexdigest()}  tintwell-1.0.0-{arch}.zip\n"
            with open(os.path.join(build, "SHA256SUMS"), "w") as file:
                file.write(line)
            builds.append(build)
            lines += line
        release = os.path.join(self.work, "release")
        self.checker.write_release(builds, release)
        with open(os.path.join(release, "SHA256SUMS")) as file:
            self.assertEqual(file.read(), lines)
        self.assertEqual(sorted(os.listdir(release)),
                         ["SHA256SUMS", "tintwell-1.0.0-win32.zip", "tintwell-1.0.0-win64.zip"])
        # A zip that is not the one its build's SHA256SUMS names fails the check.
        self.write("win64/tintwell-1.0.0-win64.zip", b"another zip")
        with self.assertRaises(self.checker.BuildError):
            self.checker.write_release(builds, release)

    def test_names_the_zip_entry_that_differs(self):
        def zip_bytes(name, date_time):
            path = os.path.join(self.work, name)
            with zipfile.ZipFile(path, "w") as archive:
                archive.writestr(zipfile.ZipInfo("top/a.txt", (2020, 1, 1, 0, 0, 0)), b"a")
                archive.writestr(zipfile.ZipInfo("top/b.txt", date_time), b"b")
            return path
        first = zip_bytes("first.zip", (2020, 1, 1, 0, 0, 0))
        second = zip_bytes("second.zip", (2021, 1, 1, 0, 0, 0))
        self.assertIsNone(self.checker.difference(first, first))
        self.assertIn("entry top/b.txt: date_time", self.checker.difference(first, second))

    def test_names_the_pe_field_or_section_that_differs(self):
        # A minimal PE image: DOS header pointing at 0x40, the COFF header (one section, a
        # 0xF0-byte optional header), the optional header, one section .rdata at 0x200.
        image = bytearray(0x400)
        image[0:2] = b"MZ"
        struct.pack_into("<I", image, 0x3C, 0x40)
        image[0x40:0x44] = b"PE\0\0"
        struct.pack_into("<HHIIIHH", image, 0x44, 0x8664, 1, 0, 0, 0, 0xF0, 0x22)
        section = 0x40 + 24 + 0xF0
        image[section:section + 8] = b".rdata\0\0"
        struct.pack_into("<II", image, section + 16, 0x200, 0x200)
        first = self.write("first.exe", bytes(image))
        cases = [  # offset changed, place named
            (0x48, "PE header field TimeDateStamp"),
            (0x58 + 64, "PE header field CheckSum"),
            (0x210, "section .rdata: 1 bytes from +0x10"),
        ]
        for offset, place in cases:
            with self.subTest(place=place):
                changed = bytearray(image)
                changed[offset] ^= 0xFF
                self.assertIn(place, self.checker.difference(first, self.write("second.exe", bytes(changed))))


if __name__ == "__main__":
    unittest.main()
