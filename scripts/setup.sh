#!/usr/bin/env bash
# Sets up a Debian machine for the project and builds it into build/.
# Installs only the packages that are missing, so a second run is quick.
# TD_JOBS sets the build's job count (default: the machine's cores).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build}
extra=()
if [ -n "${TD_EXTRA_PACKAGES:-}" ]; then
  read -r -a extra <<<"$TD_EXTRA_PACKAGES"
fi
scripts/install-packages.sh scripts/packages.txt -- "${extra[@]}"

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja ${TD_CMAKE_ARGS:-}
fi
cmake --build "$BUILD_DIR" -j "${TD_JOBS:-$(nproc)}"
