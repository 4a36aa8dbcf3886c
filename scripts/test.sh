#!/usr/bin/env bash
# Builds everything and runs every test; no display or sound card needed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
# Where the web toolchain is installed (scripts/web.sh installs it), the browser build too, so
# that the browser test plays this checkout; without it that test is skipped and says why. A
# missing source package or npm module only skips the test (it names what is missing), while a
# browser build that does not compile fails it.
if command -v emcc >/dev/null && command -v node >/dev/null && [ -x "${CHROMIUM:-/usr/bin/chromium}" ]; then
  bash scripts/web.sh --no-serve || echo "test: the browser build is incomplete; the browser test says why"
fi
export SDL_AUDIODRIVER=dummy
JOBS=$(nproc 2>/dev/null || echo 2)
cd build && ctest --output-on-failure -j"$JOBS" "$@"
