#!/usr/bin/env bash
# Regenerates the bundled content in Resources/ (or, with --check, tells which
# committed files differ from what the generators make). Installs the
# generators' missing Debian packages first, like setup.sh does for the build.
#   scripts/make-content.sh                # every generator
#   scripts/make-content.sh --check        # compare only; exit 1 on a difference
#   scripts/make-content.sh make-td-sounds # only the generators whose script name matches
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t wanted < <(grep -v '^\s*#' scripts/content-packages.txt | sed '/^\s*$/d')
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

# Debian's own interpreter: the generators use Debian's python3-* packages.
exec /usr/bin/python3 tools/content/make_all.py "$@"
