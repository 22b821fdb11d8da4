#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each of
# them, all at once, for a set time on its seeds and its growing corpus.
#   scripts/fuzz.sh [-t SECONDS] [--smoke] [TARGET...]
# -t      seconds per target (default 60)
# --smoke each target runs every seed and past finding once, without
#         mutating them, so the result depends only on the commit (what
#         scripts/test.sh does; exploring is for the timed runs)
# TARGET  names like psd or fuzz_psd; default every target
# Kept in build-fuzz/: corpus/<target>/ (new inputs, reused by later runs),
# artifacts/<target>/ (crashing, leaking or slow inputs), logs/<target>.log
# (a smoke run keeps only the logs of failures, as <target>.smoke.log, so it
# never disturbs a longer run going on).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=60
smoke=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds=$2; shift 2 ;;
    --smoke) smoke=1; shift ;;
    -h|--help) sed -n '2,11p' "$0"; exit 0 ;;
    *) targets+=("${1#fuzz_}"); shift ;;
  esac
done

BUILD_DIR=build-fuzz TD_CMAKE_ARGS="-DTD_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++" scripts/setup.sh
build=$root/build-fuzz
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/tests/fuzz/fuzz_*; do
    name=$(basename "$exe")
    [ "$name" = fuzz_make_seeds ] && continue
    targets+=("${name#fuzz_}")
  done
fi

source scripts/sanitizer-env.sh
# Caps of one run: a slow input, a process past the memory cap and one huge
# allocation all count as findings.
limits=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024)
if [ $smoke -eq 1 ]; then
  run=(-runs=0)
else
  run=(-max_total_time="$seconds")
fi

# The targets' private folders in memory: the profiles target syncs every
# save, which on a disk held it to a few dozen runs a second.
memory=/dev/shm
{ [ -d "$memory" ] && [ -w "$memory" ]; } || memory=${TMPDIR:-/tmp}
scratch=$(mktemp -d "$memory/td-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/logs"
logs=$build/logs
[ $smoke -eq 1 ] && logs=$scratch
pids=()
corpora=()
for name in "${targets[@]}"; do
  exe=$build/tests/fuzz/fuzz_$name
  [ -x "$exe" ] || { echo "fuzz: no target fuzz_$name" >&2; exit 2; }
  if [ $smoke -eq 1 ]; then
    corpus=$scratch/corpus-$name
  else
    corpus=$build/corpus/$name
  fi
  artifacts=$build/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  corpora+=("$corpus")
  seeds=()
  for dir in "$root/tests/fuzz/seeds/$name" "$build/fuzz-seeds/$name" "$root/tests/fuzz/regressions/$name"; do
    [ -d "$dir" ] && seeds+=("$dir")
  done
  # Each target gets its own TMPDIR, its sandbox's parent, removed afterwards.
  mkdir -p "$scratch/tmp-$name"
  TMPDIR=$scratch/tmp-$name "$exe" "${limits[@]}" "${run[@]}" -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "${seeds[@]}" >"$logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  name=${targets[$i]}
  log=$logs/$name.log
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
    printf 'fuzz_%-10s ok    %4s  %s runs  %s  corpus %s\n' "$name" "$([ $smoke -eq 1 ] && echo seeds || echo ${seconds}s)" "${runs:-?}" "${cov:-}" \
      "$(find "${corpora[$i]}" -type f | wc -l)"
  else
    failed=1
    if [ $smoke -eq 1 ]; then
      cp "$log" "$build/logs/$name.smoke.log"
      log=$build/logs/$name.smoke.log
    fi
    printf 'fuzz_%-10s FAILED, see %s and %s\n' "$name" "$log" "$build/artifacts/$name/"
    grep -E 'ERROR|runtime error|SUMMARY|Test unit written|^(profiles|pack|text|mesh): ' "$log" | head -20 || true
  fi
done
exit $failed
