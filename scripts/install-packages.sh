#!/usr/bin/env bash
# Installs the Debian packages of the given lists (one package per line,
# "#" comments) that are missing, with sudo when not run as root; a second
# run installs nothing. Extra package names may follow the lists after "--".
#   scripts/install-packages.sh scripts/packages.txt [-- pkg ...]
set -euo pipefail

wanted=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^\s*#' "$1" | sed '/^\s*$/d')
  shift
done
[ "${1:-}" = "--" ] && shift
wanted+=("$@")

missing=()
for pkg in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
