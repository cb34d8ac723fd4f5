#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs all tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

for preset in native native-asan win64 win32; do
  echo "== build $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

# The release zips: tintwell-VERSION-win32.zip and tintwell-VERSION-win64.zip in build/win32, build/win64.
for preset in win32 win64; do
  echo "== release zip $preset"
  cmake --build --preset "$preset" --target package
done

echo "== tests (native)"
ctest --preset native
echo "== tests (native, AddressSanitizer + UndefinedBehaviorSanitizer)"
ctest --preset native-asan
if [ -f build/win64/CTestTestfile.cmake ] && ctest --test-dir build/win64 -N | grep -q 'Total Tests: [1-9]'; then
  echo "== tests (win64 under Wine)"
  ctest --preset win64
fi
# The 32-bit Enter path under an i386 Wine run through qemu-i386 (label i686). Its first run
# builds /var/cache/tintwell-i386; without root or binfmt_misc it is skipped, not failed.
echo "== tests (win32 under an emulated 32-bit Wine)"
ctest --preset win32

# The shipped Windows files' sizes beside their targets (fails when one is over).
echo "== sizes of the Windows files"
python3 bench/sizes.py

# Each fuzz target for a minute from its seed corpus, grown in a scratch folder under build/
# (the reproducers of anything found stay there); scripts/fuzz-campaign.sh runs long campaigns.
echo "== fuzz (each target ${TINTWELL_FUZZ_SECONDS:-60} s)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
rm -rf build/fuzz-smoke
scripts/fuzz-campaign.sh -t "${TINTWELL_FUZZ_SECONDS:-60}" -j 1 -d build/fuzz-smoke

# Last, so that every test above has run: the 32-bit programs must load on
# Windows XP SP3, so they may import nothing newer (allow-list with sources:
# scripts/windows-imports.txt).
echo "== imports of the 32-bit programs (Windows XP SP3)"
python3 scripts/check-imports.py --objdump i686-w64-mingw32-objdump --windows 5.1 \
  build/win32/bin/tintwell.exe build/win32/bin/tintwell-hook.dll \
  build/win32/bin/tintwell-fade.exe
# The 64-bit programs must load on Windows 7, so they may import nothing newer.
echo "== imports of the 64-bit programs (Windows 7)"
python3 scripts/check-imports.py --objdump x86_64-w64-mingw32-objdump --windows 6.1 \
  build/win64/bin/tintwell.exe build/win64/bin/tintwell-hook.dll \
  build/win64/bin/tintwell-fade.exe
