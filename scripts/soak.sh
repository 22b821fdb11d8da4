#!/usr/bin/env bash
# The soak run at its full length: the whole game played by a script at full
# speed (TD_FULL_SPEED=1) for 100,000 frames, or as many as the first
# argument says, under a private X server; prints the memory, open files and
# OpenGL objects at each start of the first level and at the end, and fails
# when any of them grows. The test suite runs it for 12,000 frames (ctest
# label "soak"). TD_SOAK_TRACE=1 also prints them at every level start and
# main menu, and each rise of the peak with the screen it came on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null
TD_SOAK_FRAMES="${1:-100000}" exec scripts/with-display.sh build/tests/test_Src_td_soak
