#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the asset generator need.
# Safe to run again: apt skips what is already there.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config git file
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libgles2-mesa-dev libegl1-mesa-dev libgl1-mesa-dri
  libpugixml-dev nlohmann-json3-dev
  libcairo2-dev libfreetype-dev libmp3lame-dev zlib1g-dev libpng-dev libjpeg-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang libclang-rt-14-dev
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  # Without a terminal to ask on (CI, piped runs) sudo must fail rather than wait for a password.
  if [ -n "${CI:-}" ] || [ ! -t 0 ]; then SUDO="sudo -n"; else SUDO="sudo"; fi
fi
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
