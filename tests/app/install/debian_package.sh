#!/usr/bin/env bash
# The .deb that CPack makes: built from the build folder, its control fields and contents
# checked with dpkg-deb, then installed by dpkg into an empty root of its own (the machine's
# packages are not touched) and run from there, headless. Skips (77) where the machine has no
# dpkg-deb, dpkg or cpack.
#   debian_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in cpack dpkg-deb dpkg; do
  command -v "$tool" >/dev/null || { echo "debian package: skipped, no $tool on this machine"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "debian package: $*" >&2; exit 1; }

# gzip: the test builds the package often; the real one keeps xz.
(cd "$tmp" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >cpack.log 2>&1) ||
  { cat "$tmp/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$tmp"/out/skarnwell_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = skarnwell ] || fail "package name $(field Package)"
[ "$(field Section)" = games ] || fail "section $(field Section)"
depends=$(field Depends)
for lib in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-mixer-2.0-0 libfreetype6 fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
dpkg-deb -c "$deb" | awk '{print $NF}' >"$tmp/contents"
for f in ./usr/bin/skarnwell ./usr/share/skarnwell/data/levelData_1.csv ./usr/share/skarnwell/data/string.xml \
         ./usr/share/applications/skarnwell.desktop ./usr/share/icons/hicolor/48x48/apps/skarnwell.png \
         ./usr/share/icons/hicolor/512x512/apps/skarnwell.png; do
  grep -qx "$f" "$tmp/contents" || fail "the package lacks $f"
done
if grep -q '^\./usr/local\|/build/\|\.o$' "$tmp/contents"; then fail "the package holds build files or /usr/local"; fi

# dpkg itself unpacks and registers it in an empty root; the dependencies are the host's.
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --log=/dev/null --force-not-root --force-depends --force-script-chrootless -i "$deb" >"$tmp/dpkg.log" 2>&1 ||
  { cat "$tmp/dpkg.log" >&2; fail "dpkg could not install it"; }
dpkg --root="$root" -s skarnwell 2>/dev/null | grep -q '^Status: install ok installed' || fail "dpkg does not list it as installed"
for pkg in ${depends//,/ }; do
  case "$pkg" in (\(*|*\)|'>='|'<='|'='|'>>'|'<<') continue ;; esac
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
    echo "debian package: note: $pkg is not installed on this machine"
done
mkdir -p "$tmp/run"
cd "$tmp/run"
"$root/usr/bin/skarnwell" --headless --frames 60 --save-dir "$tmp/saves" >out.txt 2>err.txt ||
  { cat err.txt >&2; fail "the packaged program failed"; }
grep -q "^\[info\] assets: $root/usr/share/skarnwell$" err.txt || { cat err.txt >&2; fail "it did not read its own assets"; }
if grep -q "missing\|\[error\]" err.txt; then cat err.txt >&2; fail "an asset was missing"; fi
# A clean Debian, where one is at hand: SKARNWELL_CLEAN_DEBIAN_IMAGE names a local image (for
# example debian:bookworm) that apt can install the package and its dependencies into.
if [ -n "${SKARNWELL_CLEAN_DEBIAN_IMAGE:-}" ] && docker info >/dev/null 2>&1; then
  cp "$deb" "$tmp/pkg.deb"
  docker run --rm -v "$tmp/pkg.deb:/tmp/pkg.deb:ro" "$SKARNWELL_CLEAN_DEBIAN_IMAGE" sh -c \
    'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/pkg.deb >/dev/null &&
     SDL_AUDIODRIVER=dummy skarnwell --headless --frames 60 --save-dir /tmp/s' >"$tmp/clean.log" 2>&1 ||
    { cat "$tmp/clean.log" >&2; fail "it did not install or run on $SKARNWELL_CLEAN_DEBIAN_IMAGE"; }
  echo "debian package: installs and runs on a clean $SKARNWELL_CLEAN_DEBIAN_IMAGE"
fi
echo "debian package: $(basename "$deb") ($(stat -c %s "$deb") bytes with gzip) installs and runs"
