#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

# Every C++ file as clang-format writes it (seconds; fails naming the files that differ).
echo "== clang-format"
scripts/check-format.sh

# web: the page, tintwell.html, which the Windows release zips carry.
for preset in native native-asan web win64 win32 fuzz; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

# The cheap checks of the Windows files first, so that a forbidden import or an oversized file
# fails in seconds. The 32-bit programs must load on Windows XP SP3 and the 64-bit ones on
# Windows 7, so they may import nothing newer (allow-list with sources: scripts/windows-imports.txt).
echo "== imports of the Windows programs (32-bit: Windows XP SP3; 64-bit: Windows 7)"
for build in "win32 i686 5.1" "win64 x86_64 6.1"; do
  read -r preset arch windows <<<"$build"
  python3 scripts/check-imports.py --objdump "$arch-w64-mingw32-objdump" --windows "$windows" \
    "build/$preset/bin/tintwell.exe" "build/$preset/bin/tintwell-hook.dll" \
    "build/$preset/bin/tintwell-fade.exe"
done
echo "== sizes of the shipped files (the Windows programs and the page)"
python3 bench/sizes.py

# The release zips with their SHA256SUMS (tintwell-VERSION-win32.zip in build/win32, -win64.zip in
# build/win64, which the win64 tests unpack and start), then both packages built a second time from
# a copy of the source in another folder, sharing no object file: every program and zip must be
# the same byte for byte, or the step fails naming the file.
echo "== release zips, and a second build in another folder that must give the same bytes"
python3 scripts/check-reproducible.py

echo "== tests (native)"
ctest --preset native
echo "== tests (native, AddressSanitizer + UndefinedBehaviorSanitizer)"
ctest --preset native-asan
# The page's engine under Node and the page in headless Chromium, each against the native command.
echo "== tests (web: the page)"
ctest --preset web
echo "== tests (win64 under Wine)"
ctest --preset win64
# The 32-bit Enter path under an i386 Wine run through qemu-i386 (label i686). Its first run
# builds /var/cache/tintwell-i386; without root or binfmt_misc it is skipped, not failed.
echo "== tests (win32 under an emulated 32-bit Wine)"
ctest --preset win32

# Each fuzz target for a minute from its seed corpus, grown in a scratch folder under build/
# (the reproducers of anything found stay there); scripts/fuzz-campaign.sh runs long campaigns.
echo "== fuzz (each target ${TINTWELL_FUZZ_SECONDS:-60} s)"
rm -rf build/fuzz-smoke
scripts/fuzz-campaign.sh -t "${TINTWELL_FUZZ_SECONDS:-60}" -j 1 -d build/fuzz-smoke
