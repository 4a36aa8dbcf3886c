#!/usr/bin/env bash
# The browser test, as CTest runs it: bash run.sh SOURCE_DIR DESKTOP_BINARY SHOT_DIR
# Builds build-web/ (incrementally), serves it on a free local port, and plays it in Debian's
# headless chromium. Exits 77 (skipped) with one line saying why when the web toolchain that
# scripts/web.sh installs is not there (scripts/test.sh runs it where emcc, node and chromium
# are), so the desktop test command stays fast without it.
set -uo pipefail
SRC="$1"
DESKTOP="$2"
SHOTS="$3"
skip() {
  echo "web test skipped: $1 (bash scripts/web.sh installs the web toolchain)"
  exit 77
}
command -v emcc >/dev/null || skip "no emscripten"
command -v node >/dev/null || skip "no node"
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || skip "no chromium"
[ -d "$SRC/tests/web/node_modules/puppeteer-core" ] || skip "no puppeteer-core in tests/web"
for p in zlib pugixml freetype; do
  compgen -G "$SRC/build-web/deps/$p-*/" >/dev/null || skip "no $p source in build-web/deps"
done
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
ASSETS="$(dirname "$DESKTOP")/game-assets"
if [ ! -f "$SRC/build-web/CMakeCache.txt" ]; then
  emcmake cmake -S "$SRC" -B "$SRC/build-web" -DCMAKE_BUILD_TYPE=Release -DSKARNWELL_ASSET_DIR="$ASSETS" >/dev/null || exit 1
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! cmake --build "$SRC/build-web" -j"$(nproc 2>/dev/null || echo 2)" >"$log" 2>&1; then
  tail -n 40 "$log"
  echo "web test: the browser build failed"
  exit 1
fi

node "$SRC/scripts/web-serve.js" "$SRC/build-web" 0 >"$log" 2>&1 &
server=$!
trap 'kill "$server" 2>/dev/null; rm -f "$log"' EXIT
url=""
for _ in $(seq 50); do
  url=$(grep -o 'http://[^ ]*' "$log" | head -1)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "web test: the server did not start: $(cat "$log")"; exit 1; }
cd "$SRC/tests/web" && node browser_test.js "$url" "$DESKTOP" "$SHOTS"
