#!/usr/bin/env bash
# Builds Tintwell for Windows and runs it under Wine beside the stand-in chat client.
#
# Usage: scripts/run.sh [--demo] [--keep]
# With a display: both windows open on it, the sample rainbow palette is
# opened in Tintwell for you, and the script says what to click. Without a
# display (or with --demo) it runs on a private Xvfb screen, plays one Enter
# and saves a screenshot of both windows to build/run/screenshot.png.
# scripts/run.py does the running, in a session of the one Wine harness.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh >/dev/null
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target tintwell standin-client e2e-driver >/dev/null
exec python3 scripts/run.py "$@"
