#!/usr/bin/env bash
# Builds the game and plays it: in a window when there is a display, headless otherwise.
# Relative paths among the switches (--screenshot, --save-dir, --assets) mean the folder the
# command was typed in.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
bash "$ROOT/scripts/build.sh"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [[ " $* " != *" --headless "* ]]; then
  echo "play: no display found, running headless (add --frames N --screenshot out.png to see a frame)"
  set -- --headless "$@"
fi
# A headless run ends by itself only when the bot plays a battle to its end.
args=" $* "
if [[ "$args" == *" --headless "* && "$args" != *" --frames "* ]] &&
   ! [[ "$args" == *" --autoplay "* && ( "$args" == *" --level "* || "$args" == *" --challenge "* ) ]]; then
  set -- --frames 600 "$@"
fi
exec "$ROOT/build/skarnwell" "$@"
