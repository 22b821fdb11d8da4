#!/usr/bin/env bash
# Sets up and builds the project, then runs every test (windowed tests under
# a private Xvfb). Extra arguments go to ctest, e.g. -R Profiles.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/with-display.sh ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
