#!/usr/bin/env bash
# Sets up and builds the project, then starts the game on the bundled data.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
exec build/td-game "$@"
