#!/usr/bin/env bash
# The install rules, as a player's `cmake --install` runs them: into a temporary prefix, which
# is then moved (a relocated prefix must work too), with the program run headless from there,
# with no --assets, from another folder. Checks the freedesktop layout of the menu entry and icons.
#   installed_tree.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "installed tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/first" >/dev/null
mv "$tmp/first" "$tmp/prefix"
prefix=$tmp/prefix
[ -x "$prefix/bin/skarnwell" ] || fail "no bin/skarnwell"
for f in share/skarnwell/data/levelData_1.csv share/skarnwell/data/string.xml share/applications/skarnwell.desktop; do
  [ -s "$prefix/$f" ] || fail "no $f"
done
for n in 16 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${n}x${n}/apps/skarnwell.png
  [ -s "$icon" ] || fail "no ${n}x${n} icon"
  size=$(file -b "$icon" | sed -n 's/.*PNG image data, \([0-9]*\) x \([0-9]*\).*/\1x\2/p')
  [ "$size" = "${n}x${n}" ] || fail "the ${n}x${n} icon is $size"
done
desktop=$prefix/share/applications/skarnwell.desktop
grep -qx 'Exec=skarnwell' "$desktop" || fail "the menu entry does not run skarnwell"
grep -qx 'Icon=skarnwell' "$desktop" || fail "the menu entry names no icon"
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop"; fi

# Run from elsewhere: the program finds the assets beside its own prefix, not the build tree's.
mkdir -p "$tmp/elsewhere"
cd "$tmp/elsewhere"
"$prefix/bin/skarnwell" --headless --level 1 --autoplay --seed 5 --frames 400 --screenshot shot.png \
  --save-dir "$tmp/saves" >out.txt 2>err.txt || { cat err.txt >&2; fail "the installed program failed"; }
grep -q "^\[info\] assets: $prefix/share/skarnwell$" err.txt || { cat err.txt >&2; fail "it did not read the installed assets"; }
if grep -q "missing\|\[error\]" err.txt; then cat err.txt >&2; fail "an asset was missing"; fi
grep -q '^battle: running' out.txt || { cat out.txt >&2; fail "the battle did not run"; }
[ "$(head -c 8 shot.png | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "no screenshot"
[ -s "$tmp/saves/userData.dat" ] || fail "no profile saved"
echo "installed tree: runs from $prefix"
