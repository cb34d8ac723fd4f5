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

# Each fuzz target for a minute from its seed corpus, grown in a scratch folder under build/
# (the reproducers of anything found stay there); scripts/fuzz-campaign.sh runs long campaigns.
echo "== fuzz (each target ${TINTWELL_FUZZ_SECONDS:-60} s)"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
rm -rf build/fuzz-smoke
scripts/fuzz-campaign.sh -t "${TINTWELL_FUZZ_SECONDS:-60}" -j 1 -d build/fuzz-smoke
