#!/usr/bin/env bash
# Installs the packages, checks that they hold everything the tests need
# and that the C/C++ files changed lately are formatted
# (scripts/check-test-packages.py, scripts/check-format.sh), builds the
# project, then runs every test (windowed tests under a private Xvfb) twice:
# the normal build in build/, and the same suite built with AddressSanitizer
# and UndefinedBehaviorSanitizer in build-asan/. A run of the whole suite
# ends with every fuzz target running once over its seeds and past findings
# (scripts/fuzz.sh --smoke, clang build in build-fuzz/). Extra arguments go
# to both ctest runs, e.g. -R Profiles, and skip the fuzz targets. The last
# line sums up the checks, both builds and the fuzz run; the exit code is
# non-zero when any of them failed. TD_JOBS sets the build's and ctest's job
# count (default: the machine's cores), for a shared machine; LP_NUM_THREADS
# the software OpenGL's threads per window test (default 2).
set -euo pipefail
cd "$(dirname "$0")/.."

logs=$(mktemp -d "${TMPDIR:-/tmp}/td-test-XXXXXX")
trap 'rm -rf "$logs"' EXIT

# "<passed> of <total> tests passed" from a ctest log ("... 0 tests failed out
# of 914") with the failed tests' names, or why there is no count.
ctest_summary() {
  local counts
  counts=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$1" | tail -1)
  if [ -z "$counts" ]; then
    echo "no tests ran"
  else
    read -r failed total <<<"$counts"
    echo "$((total - failed)) of $total tests passed$(failed_names "$1")"
  fi
}

# " (failed: A.b, C.d)" from ctest's list of failed tests, so that the last
# line alone says which tests to look at.
failed_names() {
  local names
  names=$(sed -n '/The following tests FAILED:/,$s/^[[:space:]]*[0-9]* - \([^ ]*\) .*/\1/p' "$1" |
    paste -sd, - | sed 's/,/, /g')
  if [ -n "$names" ]; then echo " (failed: $names)"; fi
}

status=0
# Before the build: every module and program the tests need comes from the
# lists the test command installs, and the C/C++ files changed since the
# format check came in are formatted.
scripts/install-packages.sh scripts/packages.txt
checks="packages ok"
scripts/check-test-packages.py scripts/packages.txt || { status=1; checks="packages MISSING"; }
scripts/check-format.sh || { status=1; checks="$checks; format WRONG"; }
[ $status -eq 0 ] && checks="$checks; format ok"

# Software OpenGL starts a rasteriser thread per core in every window test;
# with a test per core that is cores squared threads, and a game on screen
# could then go seconds without a frame. Two each keep the cores busy.
export LP_NUM_THREADS=${LP_NUM_THREADS:-2}

scripts/setup.sh
scripts/with-display.sh ctest --test-dir build --output-on-failure -j "${TD_JOBS:-$(nproc)}" "$@" | tee "$logs/normal.log" ||
  status=1
normal=$(ctest_summary "$logs/normal.log")

BUILD_DIR=build-asan TD_CMAKE_ARGS="-DTD_SANITIZE=ON" scripts/setup.sh
(
  source scripts/sanitizer-env.sh
  scripts/with-display.sh ctest --test-dir build-asan --output-on-failure -j "${TD_JOBS:-$(nproc)}" "$@"
) | tee "$logs/asan.log" || status=1
asan=$(ctest_summary "$logs/asan.log")

fuzz="fuzz smoke skipped (ctest arguments given)"
if [ $# -eq 0 ]; then
  scripts/fuzz.sh --smoke | tee "$logs/fuzz.log" || status=1
  ok=$(grep -c '^fuzz_.* ok ' "$logs/fuzz.log" || true)
  all=$(grep -c '^fuzz_' "$logs/fuzz.log" || true)
  fuzz="$ok of $all fuzz targets ok on their seeds"
fi

echo "test.sh: $checks; build/ $normal; build-asan/ $asan; $fuzz: $([ $status -eq 0 ] && echo PASSED || echo FAILED)"
exit $status
