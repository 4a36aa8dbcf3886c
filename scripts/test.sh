#!/usr/bin/env bash
# Builds everything and runs every test; no display or sound card needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
export SDL_AUDIODRIVER=dummy
JOBS=$(nproc 2>/dev/null || echo 2)
cd build && ctest --output-on-failure -j"$JOBS" "$@"
