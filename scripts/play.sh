#!/usr/bin/env bash
# Builds the game and plays it: in a window when there is a display, headless otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "play: no display found, running headless (add --frames N --screenshot out.png to see a frame)"
  set -- --headless --frames 600 "$@"
fi
exec ./build/skarnwell "$@"
