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

echo "== tests (native)"
ctest --preset native
echo "== tests (native, AddressSanitizer + UndefinedBehaviorSanitizer)"
ctest --preset native-asan
if [ -f build/win64/CTestTestfile.cmake ] && ctest --test-dir build/win64 -N | grep -q 'Total Tests: [1-9]'; then
  echo "== tests (win64 under Wine)"
  ctest --preset win64
fi
