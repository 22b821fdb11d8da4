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
#   scripts/simbench.sh --callgrind [options]    the measured ticks' updates
#       alone (--no-draw) under valgrind's callgrind (default --ticks 10); prints the
#       instructions per tick and the largest inclusive costs
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null

if [ "${1:-}" = "--callgrind" ]; then
  shift
  if ! command -v valgrind >/dev/null || ! command -v callgrind_annotate >/dev/null; then
    echo "simbench.sh: --callgrind needs valgrind (Debian package valgrind)" >&2
    exit 1
  fi
  ticks=10
  args=("$@")
  for ((i = 0; i < ${#args[@]}; ++i)); do
    [ "${args[i]}" = "--ticks" ] && ticks=${args[i + 1]}
  done
  out=build/bench/callgrind.out.simbench
  LP_NUM_THREADS=0 scripts/with-display.sh valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out" build/bench/td-simbench --no-draw --ticks "$ticks" "$@" >/dev/null
  annotated=$(callgrind_annotate --inclusive=yes --threshold=99 "$out" 2>/dev/null)
  total=$(grep -m1 -E '^[0-9,]+ .*PROGRAM TOTALS' <<<"$annotated" | awk '{ gsub(",", "", $1); print $1 }')
  echo "callgrind: $ticks updates, $((total / ticks)) instructions per tick; largest inclusive costs:"
  grep -vF "PROGRAM TOTALS" <<<"$annotated" | grep -E '^ *[0-9,]+ \(' | head -40
  echo "profile: $out (callgrind_annotate --inclusive=yes $out)"
  exit 0
fi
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
