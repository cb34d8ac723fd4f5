#!/usr/bin/env bash
# Builds Tintwell and shows it fading a sample line in the terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >/dev/null
cmake --preset native >/dev/null
cmake --build --preset native --target tintwell-fade >/dev/null
build/native/tools/tintwell-fade/tintwell-fade \
  --colors '#FF0000,#FFFF00,#00FF00,#00FFFF,#0000FF' --format ansi \
  "Tintwell fades every line you type through your palette"
