#!/usr/bin/env python3
"""Sizes of the shipped files beside their targets, with the runtime's floor as a baseline.

Reads tintwell.exe, tintwell-hook.dll and tintwell-fade.exe from the win32 and
win64 build folders (build them first: cmake --build --preset win32 / win64),
and tintwell.html from the web build folder (cmake --build --preset web), with
what of it is the engine's module, the script and style, and the licences.
In the same run it builds two reference programs with each build's compiler
and the same size flags: an empty Windows program (what the static C runtime
costs) and one that writes to std::cout (what the C++ streams and locales
cost), so the table shows how much of each file is the program itself.

    bench/sizes.py [--build-root build] [--no-baseline]

Exits 1 when a file is over its target (scripts/test.sh runs it).
"""

import argparse
import base64
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ARCHS = ("win32", "win64")
FILES = (  # name, path in the build folder, target in bytes
    ("tintwell.exe", "bin/tintwell.exe", 600 * 1024),
    ("tintwell-hook.dll", "bin/tintwell-hook.dll", 64 * 1024),
    ("tintwell-fade.exe", "bin/tintwell-fade.exe", 1024 * 1024),
)
# The flags the Release build uses for the Windows files (top CMakeLists.txt).
SIZE_FLAGS = ["-std=c++20", "-Os", "-ffunction-sections", "-fdata-sections", "-static",
              "-static-libgcc", "-static-libstdc++", "-Wl,--gc-sections", "-s"]
REFERENCES = (
    ("empty program", "int main() { return 0; }\n"),
    ("std::cout program", "#include <iostream>\nint main() { std::cout << \"x\\n\"; }\n"),
)


def cached_compiler(build):
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as f:
            match = re.search(r"^CMAKE_CXX_COMPILER:\w+=(.+)$", f.read(), re.M)
    except OSError:
        return None
    return match.group(1).strip() if match else None


def reference_size(compiler, source, folder):
    src = os.path.join(folder, "reference.cpp")
    exe = os.path.join(folder, "reference.exe")
    with open(src, "w") as f:
        f.write(source)
    result = subprocess.run([compiler, *SIZE_FLAGS, src, "-o", exe], capture_output=True, text=True)
    return os.path.getsize(exe) if result.returncode == 0 else None


PAGE = ("tintwell.html", "web/tintwell.html", 600 * 1024)


# What the page's module would cost without the engine: a module built as the engine is
# (cmake/wasm32-wasi.cmake, web/CMakeLists.txt) that uses the C++ strings the engine uses.
WASM_FLAGS = ["--target=wasm32-wasi", "-std=c++20", "-O3", "-fno-exceptions", "-mexec-model=reactor",
              "-Wl,--gc-sections", "-Wl,--strip-all"]
WASM_REFERENCE = """#include <string>
extern "C" __attribute__((export_name("run"))) int run(int n) {
    static std::string text;
    text = std::to_string(n) + std::string(static_cast<std::size_t>(n), 'x');
    return static_cast<int>(text.size());
}
"""


def wasm_reference_size(folder):
    src = os.path.join(folder, "reference.cpp")
    module = os.path.join(folder, "reference.wasm")
    with open(src, "w") as f:
        f.write(WASM_REFERENCE)
    result = subprocess.run(["clang++", *WASM_FLAGS, src, "-o", module], capture_output=True, text=True)
    return os.path.getsize(module) if result.returncode == 0 else None


def page_parts(page):
    """The page's size in parts: (label, bytes) of the module (and its bytes before base64), the
    scripts, the style and the licences' comment."""
    with open(page, encoding="utf-8") as f:
        text = f.read()

    def between(start, end):
        at = text.find(start)
        return "" if at < 0 else text[at + len(start):text.find(end, at + len(start))]

    module = between('<script id="engine-module" type="application/octet-stream">', "</script>")
    scripts = between('<script id="engine-script">', "</script>") + between('<script id="page-script">', "</script>")
    return [
        (f"engine module, in base64 ({kib(len(base64.b64decode(module.strip())))} of WebAssembly)", len(module)),
        ("scripts", len(scripts.encode())),
        ("style", len(between("<style>", "</style>").encode())),
        ("licences of wasi-libc", len(between("<!--\nThe engine above", "-->").encode())),
    ]


def kib(size):
    return "-" if size is None else f"{size / 1024:,.1f} KB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build-root", default=os.path.join(ROOT, "build"))
    parser.add_argument("--no-baseline", action="store_true", help="skip the reference programs")
    args = parser.parse_args()

    builds = {arch: os.path.join(args.build_root, arch) for arch in ARCHS}
    width = 22
    print(f"{'file':<{width}}" + "".join(f"{arch:>14}" for arch in ARCHS) + f"{'target':>14}")
    over = []
    for name, relative, target in FILES:
        row = f"{name:<{width}}"
        for arch in ARCHS:
            path = os.path.join(builds[arch], relative)
            size = os.path.getsize(path) if os.path.exists(path) else None
            mark = "!" if size is not None and size >= target else " "
            if mark == "!":
                over.append(f"{arch} {name}")
            row += f"{kib(size):>13}{mark}"
        print(row + f"{'< ' + kib(target):>14}")

    name, relative, target = PAGE
    path = os.path.join(args.build_root, relative)
    size = os.path.getsize(path) if os.path.exists(path) else None
    mark = "!" if size is not None and size >= target else " "
    if mark == "!":
        over.append(name)
    print(f"{name:<{width}}{'web: ' + kib(size):>27}{mark}{'< ' + kib(target):>14}")
    if size is not None:
        for label, part in page_parts(path):
            print(f"  {label:<{width + 30}}{kib(part):>11}")

    if not args.no_baseline:
        with tempfile.TemporaryDirectory(prefix="tintwell-sizes-") as folder:
            for label, source in REFERENCES:
                row = f"{'(' + label + ')':<{width}}"
                for arch in ARCHS:
                    compiler = cached_compiler(builds[arch])
                    size = reference_size(compiler, source, folder) if compiler else None
                    row += f"{kib(size):>13} "
                print(row)
            size = wasm_reference_size(folder)
            print(f"{'(module of C++ strings)':<{width}}{'web: ' + kib(size):>27}")
    if over:
        print("over target (!): " + ", ".join(over))
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main())
