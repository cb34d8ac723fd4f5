#!/usr/bin/env bash
# Installs what Tintwell's build and tests need from Debian 12's packages.
# Idempotent: packages already present are left alone. Run as root (or with sudo).
set -euo pipefail

packages=(
  cmake make g++ googletest libgtest-dev libgmock-dev libbenchmark-dev
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64
  g++-mingw-w64-i686-win32 g++-mingw-w64-x86-64-posix
  wine64 wine64-preloader xvfb xauth xdotool x11-utils imagemagick python3 python3-pil
  clang libclang-rt-14-dev clang-format time debootstrap
  libpango-1.0-0 libglib2.0-0
  unicode-data
  # The page (web preset): clang's wasm32 target with its linker, runtime, C and C++ libraries,
  # Binaryen's optimiser; Node and headless Chromium (chromium-driver, python3-selenium) for tests.
  lld libclang-rt-14-dev-wasm32 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 binaryen
  nodejs chromium chromium-driver python3-selenium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
