#!/usr/bin/env bash
# Builds and runs the simulation benchmark (build/bench/td-simbench) under a
# private X server with Mesa's software OpenGL. Not part of the tests (its
# --smoke run is).
#
#   scripts/simbench.sh                          120 measured ticks
#   scripts/simbench.sh --ticks 300              td-simbench options pass through
#   scripts/simbench.sh --perf [options]         the same run under perf record;
#       prints the share of the samples per thread (the main thread, then
#       llvmpipe's rasteriser threads) and the main thread's own functions
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null

if [ "${1:-}" != "--perf" ]; then
  exec scripts/with-display.sh build/bench/td-simbench "$@"
fi
shift
if ! command -v perf >/dev/null; then
  echo "simbench.sh: --perf needs perf (Debian package linux-perf)" >&2
  exit 1
fi
out=build/bench/perf.simbench.data
scripts/with-display.sh perf record -F 499 -o "$out" build/bench/td-simbench "$@"
report() { perf report -i "$out" --stdio "$@" 2>/dev/null | grep -E '^ +[0-9.]+%' | sed 's/  */ /g'; }
echo "samples per thread:"
report --sort comm | head -4
echo "main thread, by library:"
report --comm td-simbench --sort dso | head -5
echo "main thread, by function:"
report --comm td-simbench --sort dso,symbol | head -25
echo "profile: $out (perf report -i $out)"
