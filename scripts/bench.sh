#!/usr/bin/env bash
# Builds and runs the renderer benchmark (build/bench/td-bench) under a
# private X server with Mesa's software OpenGL. Not part of the tests.
#
#   scripts/bench.sh                       every scene, paths A and B
#   scripts/bench.sh --scene quads20000    td-bench options pass through
#   scripts/bench.sh --callgrind quads5000p1 [frames] [a|b]
#       one path alone (default a, our engine) under valgrind's callgrind,
#       the software rasteriser on the main thread so that counts repeat;
#       prints instructions per primitive for recording, submission to the
#       driver and the swap (where the rasteriser draws).
#   scripts/bench.sh --perf quads20000p1 [frames] [a|b]
#       one path alone (default 300 frames) under perf, the rasteriser's
#       threads as in a normal run; prints where the main thread's time goes,
#       by library: llvmpipe (swrast_dri.so, and the code it compiles: the
#       vertex fetch and shader, the triangle setup), our program or SDL, the
#       C library, the kernel (each at 0.5% and more). Start-up and the
#       warm-up frames are included.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >/dev/null

if [ "${1:-}" = "--perf" ]; then
  scene=${2:-quads20000p1}
  frames=${3:-300}
  path=${4:-a}
  case "$path" in a | b) ;; *) echo "bench.sh: path is a or b" >&2; exit 1 ;; esac
  if ! command -v perf >/dev/null; then
    echo "bench.sh: --perf needs perf (Debian package linux-perf)" >&2
    exit 1
  fi
  out=build/bench/perf.$scene.$path.data
  rate=1999
  scripts/with-display.sh perf record -q -F "$rate" -o "$out" build/bench/td-bench "--only-$path" "$scene" \
    --frames "$frames" >/dev/null
  echo "perf, $scene, path ${path^^}, $frames frames (+ start-up and warm-up): the main thread by library"
  # The main thread is the one whose id is the process's; code without a
  # file (perf's "[JIT]", a /tmp/perf-PID.map) is what llvmpipe compiled.
  perf script -i "$out" -F pid,tid,ip,dso 2>/dev/null | awk -v rate="$rate" -v frames="$frames" '
    { split($1, id, "/") }
    id[1] == id[2] {
      n++
      d = $NF
      gsub(/[()]/, "", d)
      sub(/.*\//, "", d)
      if (d ~ /^perf-[0-9]+\.map$/ || d ~ /JIT/) d = "llvmpipe compiled code"
      c[d]++
    }
    END {
      for (k in c) if (c[k] * 200 >= n) printf "  %5.1f%%  %7.3f ms/frame  %s\n", 100 * c[k] / n, c[k] / rate / frames * 1000, k
      printf "  %5.1f%%  %7.3f ms/frame  the main thread\n", 100, n / rate / frames * 1000
    }' | sort -k1,1 -rn
  echo "  profile: $out (perf report -i $out --sort dso,sym)"
  exit 0
fi

if [ "${1:-}" != "--callgrind" ]; then
  exec scripts/with-display.sh build/bench/td-bench "$@"
fi

scene=${2:-quads5000p1}
frames=${3:-10}
path=${4:-a}
if ! command -v valgrind >/dev/null || ! command -v callgrind_annotate >/dev/null; then
  echo "bench.sh: --callgrind needs valgrind (Debian package valgrind)" >&2
  exit 1
fi
count=$(build/bench/td-bench --list | awk -v s="$scene" '$1 == s { print $2 }')
if [ -z "$count" ]; then
  echo "bench.sh: no scene $scene; scenes:" >&2
  build/bench/td-bench --list >&2
  exit 1
fi
# Recording: everything before the replay (A) or before SDL_RenderPresent (B).
case "$path" in
  a) frame="EnginePath::DrawFrame"; replay="Render::ExecuteCommandsBuffer()" ;;
  b) frame="SdlPath::DrawFrame"; replay="SDL_RenderPresent" ;;
  *) echo "bench.sh: path is a or b" >&2; exit 1 ;;
esac
out=build/bench/callgrind.out.$scene.$path
LP_NUM_THREADS=0 scripts/with-display.sh valgrind --tool=callgrind --collect-atstart=no \
  --callgrind-out-file="$out" build/bench/td-bench "--only-$path" "$scene" --frames "$frames"
annotated=$(callgrind_annotate --inclusive=yes --threshold=100 "$out" 2>/dev/null)
ir() { # inclusive instructions of the function named $1, else 0
  # A function whose inlined code comes from other files is listed once per
  # file, and once whole: the largest count of the lines naming it.
  { grep -F "$1" <<<"$annotated" | grep -vF "=>" || true; } |
    awk '{ gsub(",", "", $1) } $1 ~ /^[0-9]+$/ && $1 + 0 > v { v = $1 + 0 } END { print v + 0 }'
}
total=$(ir "$frame")
replayed=$(ir "$replay")
swap=$(ir "glXSwapBuffers")
per() { awk -v n="$1" -v d="$((frames * count))" 'BEGIN { printf "%8.0f", n / d }'; }
echo "callgrind, $scene, path ${path^^}, $frames frames of $count: instructions per primitive"
echo "  whole frame                          $(per "$total")"
echo "  recording                            $(per "$((total - replayed))")"
echo "  GL calls before the swap             $(per "$((replayed - swap))")"
echo "  swap                                 $(per "$swap")"
echo "  (llvmpipe rasterises at the swap, or inside the GL calls once its scene fills)"
echo "  profile: $out (callgrind_annotate --inclusive=yes $out)"
