#!/usr/bin/env bash
# Builds the game for the browser into build-web/ and serves it on this machine:
#   bash scripts/web.sh            install, build, serve on port 8080 (PORT=N picks another)
#   bash scripts/web.sh --no-serve install and build only
# It installs what the browser build needs with apt (Debian's emscripten and node-acorn, the
# header-only stb and nlohmann-json, chromium for the browser test), unpacks Debian's source
# packages of zlib, pugixml and FreeType for emcc (nothing is downloaded while building), builds
# the desktop asset generators' output, packs it for the page, and installs puppeteer-core for
# the browser test.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
SERVE=1
for arg in "$@"; do
  case "$arg" in
    --no-serve) SERVE=0 ;;
    *) echo "usage: bash scripts/web.sh [--no-serve]" >&2; exit 2 ;;
  esac
done
JOBS=$(nproc 2>/dev/null || echo 2)
DEPS="$ROOT/build-web/deps"

bash scripts/setup.sh
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if [ -n "${CI:-}" ] || [ ! -t 0 ]; then SUDO="sudo -n"; else SUDO="sudo"; fi
fi
PKGS=(emscripten node-acorn python3 libstb-dev nlohmann-json3-dev dpkg-dev pngquant chromium fonts-dejavu-core)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# A Node.js of another packager (with its own npm) does as well as Debian's.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# Emscripten's JavaScript optimizer finds Debian's acorn here.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Sources for emcc: Debian's own source packages, checked by apt against the signed archive.
mkdir -p "$DEPS"
need_src=()
for p in zlib pugixml freetype; do
  compgen -G "$DEPS/$p-*/" >/dev/null || need_src+=("$p")
done
if [ ${#need_src[@]} -gt 0 ]; then
  if ! grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    echo "web: adding deb-src entries beside the deb ones, for apt-get source"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        $SUDO tee /etc/apt/sources.list.d/skarnwell-deb-src.sources >/dev/null
    else
      grep -hE '^deb ' /etc/apt/sources.list | sed -e 's/^deb /deb-src /' |
        $SUDO tee /etc/apt/sources.list.d/skarnwell-deb-src.list >/dev/null
    fi
    $SUDO apt-get update
  fi
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  for p in "${need_src[@]}"; do
    echo "web: unpacking Debian's source of $p into $DEPS"
    # A security update's source may be missing from a mirror: the release's own will do.
    (cd "$DEPS" && { apt-get source -q "$p" || { [ -n "$codename" ] && apt-get source -q "$p/$codename"; }; }) >/dev/null
  done
fi

# The assets come from the desktop build's generators.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build -j"$JOBS" --target skarnwell_assets skarnwell

if [ ! -f build-web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DSKARNWELL_ASSET_DIR="$ROOT/build/game-assets" >/dev/null
fi
cmake --build build-web -j"$JOBS"

# puppeteer-core for the browser test, at the version the lock file names; it drives the
# system's chromium and downloads no browser.
if [ ! -d tests/web/node_modules/puppeteer-core ]; then
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi

for f in skarnwell.wasm skarnwell.js skarnwell.data; do
  awk -v f="$f" -v n="$(stat -c %s "build-web/$f")" 'BEGIN { printf "web: %-15s %6.2f MB\n", f, n / 1048576 }'
done
if [ "$SERVE" = 1 ]; then
  exec node scripts/web-serve.js build-web "${PORT:-8080}"
fi
