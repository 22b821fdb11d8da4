#!/usr/bin/env bash
# Regenerates the bundled content in Resources/ (or, with --check, tells which
# committed files differ from what the generators make). Installs the
# generators' missing Debian packages first, like setup.sh does for the build.
#   scripts/make-content.sh                # every generator
#   scripts/make-content.sh --check        # compare only; exit 1 on a difference
#   scripts/make-content.sh make-td-sounds # only the generators whose script name matches
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-packages.sh scripts/content-packages.txt

# Debian's own interpreter: the generators use Debian's python3-* packages.
exec /usr/bin/python3 tools/content/make_all.py "$@"
