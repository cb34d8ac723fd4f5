#!/usr/bin/env python3
"""Checks that Windows programs import only functions of the Windows they are built for.

Reads `objdump -p` of each file, lists its imports as DLL!function and looks
each one up in the allow-list (scripts/windows-imports.txt), which gives the
oldest Windows that has it and where that was found. A function that is not
on the list, or that needs a newer Windows than --windows, fails the check
with a message that names it; so do PE headers whose OS and subsystem
versions are not --windows, and a 32-bit file that imports a function which
only 64-bit Windows has (listed with "/x64"). Python 3 standard library only.

    scripts/check-imports.py --objdump i686-w64-mingw32-objdump --windows 5.1 \\
        build/win32/bin/tintwell.exe build/win32/bin/tintwell-hook.dll
    scripts/check-imports.py --objdump x86_64-w64-mingw32-objdump --windows 6.1 \\
        build/win64/bin/tintwell.exe build/win64/bin/tintwell-hook.dll
"""

import argparse
import os
import re
import subprocess
import sys

DEFAULT_ALLOW_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "windows-imports.txt")

WINDOWS_NAMES = {
    (4, 0): "Windows NT 4.0",
    (5, 0): "Windows 2000",
    (5, 1): "Windows XP",
    (5, 2): "Windows Server 2003",
    (6, 0): "Windows Vista",
    (6, 1): "Windows 7",
    (6, 2): "Windows 8",
    (6, 3): "Windows 8.1",
    (10, 0): "Windows 10",
}

# objdump's "file format" of a PE file -> the architecture an allow-list entry may be limited to.
ARCHITECTURES = {"pei-i386": "x86", "pei-x86-64": "x64"}


def parse_version(text):
    match = re.fullmatch(r"(\d+)\.(\d+)", text)
    if not match:
        raise ValueError(f"'{text}' is not a Windows version such as 5.1")
    return int(match.group(1)), int(match.group(2))


def version_name(version):
    name = WINDOWS_NAMES.get(version)
    number = f"{version[0]}.{version[1]}"
    return f"{name} ({number})" if name else number


def read_allow_list(path):
    """DLL!function (DLL name in lower case) -> (minimum Windows version, architecture, source).

    The architecture is None, or "x64" for a version written as "5.2/x64": a function
    that only 64-bit Windows has."""
    allowed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            fields = line.split(None, 2)
            if len(fields) < 3 or "!" not in fields[0]:
                raise ValueError(f"{path}:{number}: expected 'DLL!function version source'")
            dll, function = fields[0].split("!", 1)
            key = f"{dll.lower()}!{function}"
            if key in allowed:
                raise ValueError(f"{path}:{number}: {fields[0]} is listed twice")
            version, _, architecture = fields[1].partition("/")
            try:
                if architecture not in ("", "x64"):
                    raise ValueError(f"'{fields[1]}': only '/x64' may follow the version")
                allowed[key] = (parse_version(version), architecture or None, fields[2])
            except ValueError as error:
                raise ValueError(f"{path}:{number}: {error}") from None
    return allowed


def read_pe(objdump, path):
    """The architecture, the PE header versions and the imports (DLL!function) of one file."""
    result = subprocess.run([objdump, "-p", path], capture_output=True, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{objdump} -p {path} failed: {result.stderr.strip()}")
    architecture = None
    headers = {}
    imports = []
    dll = None
    in_imports = False
    for line in result.stdout.splitlines():
        file_format = re.search(r"file format (\S+)$", line)
        if file_format and architecture is None:
            architecture = ARCHITECTURES.get(file_format.group(1), file_format.group(1))
        header = re.match(r"^(M(?:aj|in)or(?:OSystem|Subsystem)Version)\s+(\d+)", line)
        if header:
            headers[header.group(1)] = int(header.group(2))
        if line.startswith("The Import Tables"):
            in_imports = True
            continue
        if line.startswith(("The ", "PE File")):
            in_imports = False
        if not in_imports:
            continue
        name = re.match(r"^\s*DLL Name: (\S+)", line)
        if name:
            dll = name.group(1)
            continue
        # "\t<hint/name RVA>\t <hint> <name>" by name, "\t<value>\t <ordinal>" by ordinal.
        entry = re.match(r"^\t[0-9a-fA-F]+\t\s*(\d+)(?:\s+(\S+))?\s*$", line)
        if entry and dll:
            imports.append(f"{dll}!{entry.group(2) or '#' + entry.group(1)}")
    return architecture, headers, imports


def check_file(path, objdump, allowed, windows, allow_list_name):
    problems = []
    architecture, headers, imports = read_pe(objdump, path)
    name = os.path.basename(path)
    for kind, label in (("OSystem", "OS"), ("Subsystem", "subsystem")):
        found = (headers.get(f"Major{kind}Version"), headers.get(f"Minor{kind}Version"))
        if found != windows:
            problems.append(f"{name}: the PE header's {label} version is {found[0]}.{found[1]:02d}, "
                            f"not {windows[0]}.{windows[1]:02d}")
    if not imports:
        problems.append(f"{name}: no imports found in the output of {objdump} -p")
    for entry in sorted(set(imports), key=str.lower):
        dll, function = entry.split("!", 1)
        listed = allowed.get(f"{dll.lower()}!{function}")
        if listed is None:
            problems.append(f"{name} imports {entry}, which is not on the allow-list "
                            f"({allow_list_name}): add it with the oldest Windows that "
                            f"has it and where that is documented")
        elif listed[1] is not None and listed[1] != architecture:
            problems.append(f"{name} ({architecture}) imports {entry}, which only {listed[1]} "
                            f"Windows has ({listed[2]})")
        elif listed[0] > windows:
            problems.append(f"{name} imports {entry}, which needs {version_name(listed[0])} "
                            f"({listed[2]}); these files must run on {version_name(windows)}: "
                            f"look it up at run time with GetProcAddress and fall back")
    return len(set(imports)), problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--objdump", default="i686-w64-mingw32-objdump", help="the target's objdump")
    parser.add_argument("--windows", default="5.1",
                        help="the oldest Windows the files run on, as its version number "
                             "(5.1 Windows XP, 6.1 Windows 7); the PE headers must say it too")
    parser.add_argument("--allow-list", default=DEFAULT_ALLOW_LIST, help="DLL!function version source")
    parser.add_argument("files", nargs="+", help="the .exe and .dll files to check")
    args = parser.parse_args()
    try:
        windows = parse_version(args.windows)
        allowed = read_allow_list(args.allow_list)
    except (OSError, ValueError) as error:
        print(f"check-imports: {error}", file=sys.stderr)
        return 2
    allow_list_name = os.path.relpath(args.allow_list)
    failed = False
    for path in args.files:
        try:
            count, problems = check_file(path, args.objdump, allowed, windows, allow_list_name)
        except (OSError, RuntimeError) as error:
            print(f"check-imports: {error}", file=sys.stderr)
            return 2
        for problem in problems:
            print(f"check-imports: FAIL: {problem}")
        status = "FAIL" if problems else "ok"
        print(f"check-imports: {status}: {path}: {count} imports, {version_name(windows)}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
