#!/usr/bin/env bash
# Sets up and builds the project, then runs every test (windowed tests under
# a private Xvfb) twice: the normal build in build/, and the same suite built
# with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan/. A run
# of the whole suite ends with every fuzz target running once over its
# seeds and past findings (scripts/fuzz.sh --smoke, clang build in build-fuzz/).
# Extra arguments go to both ctest runs, e.g. -R Profiles, and skip the fuzz
# targets.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/with-display.sh ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"

BUILD_DIR=build-asan TD_CMAKE_ARGS="-DTD_SANITIZE=ON" scripts/setup.sh
(
  source scripts/sanitizer-env.sh
  scripts/with-display.sh ctest --test-dir build-asan --output-on-failure -j "$(nproc)" "$@"
)

if [ $# -eq 0 ]; then
  scripts/fuzz.sh --smoke
fi
