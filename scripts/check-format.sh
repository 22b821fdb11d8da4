#!/usr/bin/env bash
# Fails when a C or C++ file changed since the base commit (committed or not)
# does not match .clang-format, and names the files. Files nobody touched
# since are left as they are: the tree is formatted a file at a time, when a
# file is next changed.
#   scripts/check-format.sh            # files changed since the base
#   scripts/check-format.sh REV        # files changed since REV
set -euo pipefail
cd "$(dirname "$0")/.."

# A commit just before the check came in: every file changed after it is held
# to the format.
base=${1:-83c5a673d605bc70592c109339c48f940e18bbd1}

if ! git rev-parse --git-dir >/dev/null 2>&1; then
  echo "check-format: not a git checkout; nothing to compare with"
  exit 0
fi
if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
  if [ "$(git rev-parse --is-shallow-repository)" = true ]; then
    echo "check-format: skipped, the base commit $base is not in this shallow clone"
    exit 0
  fi
  echo "check-format: the base commit $base is not in this repository" >&2
  exit 1
fi

mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" -- '*.c' '*.cpp' '*.cc' '*.h' '*.hpp')
bad=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  if ! clang-format --dry-run --Werror "$file" >/dev/null 2>&1; then
    bad+=("$file")
  fi
done
if [ ${#bad[@]} -gt 0 ]; then
  printf 'check-format: not formatted: %s\n' "${bad[@]}"
  echo "check-format: FAILED: run clang-format -i on the files above"
  exit 1
fi
echo "check-format: ${#files[@]} C/C++ files changed since ${base:0:10}, all formatted"
