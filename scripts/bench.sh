#!/usr/bin/env bash
# Builds and runs the renderer benchmark (build/bench/td-bench) under a
# private X server with Mesa's software OpenGL. Not part of the tests.
#
#   scripts/bench.sh                       every scene, paths A and B
#   scripts/bench.sh --scene quads20000    td-bench options pass through
#   scripts/bench.sh --callgrind quads5000p1 [frames]
#       path A alone under valgrind's callgrind, the software rasteriser on
#       the main thread so that counts repeat; prints instructions per quad
#       for recording, replay (draw submission) and present (rasterising).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null

if [ "${1:-}" != "--callgrind" ]; then
  exec scripts/with-display.sh build/bench/td-bench "$@"
fi

scene=${2:-quads5000p1}
frames=${3:-10}
if ! command -v valgrind >/dev/null || ! command -v callgrind_annotate >/dev/null; then
  echo "bench.sh: --callgrind needs valgrind (Debian package valgrind)" >&2
  exit 1
fi
quads=$(build/bench/td-bench --list | awk -v s="$scene" '$1 == s { print $2 }')
if [ -z "$quads" ]; then
  echo "bench.sh: no scene $scene; scenes:" >&2
  build/bench/td-bench --list >&2
  exit 1
fi
out=build/bench/callgrind.out.$scene
LP_NUM_THREADS=0 scripts/with-display.sh valgrind --tool=callgrind --collect-atstart=no \
  --callgrind-out-file="$out" build/bench/td-bench --only-a "$scene" --frames "$frames"
annotated=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null)
count() { # inclusive Ir of the first line matching $1
  grep -m1 -F "$1" <<<"$annotated" | awk '{ gsub(",", "", $1); print $1 }'
}
total=$(count "PROGRAM TOTALS")
record=$(count "EnginePath::RecordFrame")
replay=$(count "Render::ExecuteCommandsBuffer()")
present=$(count "RenderOSX::DoPresent()")
per() { awk -v n="${1:-0}" -v d="$((frames * quads))" 'BEGIN { printf "%.0f", n / d }'; }
echo "callgrind, $scene, $frames frames of $quads quads: instructions per quad"
echo "  whole frame            $(per "$total")"
echo "  recording (our code)   $(per "$record")"
echo "  replay without present $(per "$((replay - present))")"
echo "  present (rasterising)  $(per "$present")"
echo "  profile: $out (callgrind_annotate --inclusive=yes $out)"
