#!/usr/bin/env bash
# Installs the build into a scratch prefix and starts the installed game headless from
# elsewhere: it must find its own data there (not the source tree's) and reach the main menu.
# Usage: check_install.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
prefix=$tmp/prefix
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

for f in bin/korvane share/korvane/data/locale.csv share/korvane/data/datau.csv \
         share/korvane/data/curves.txt share/applications/korvane.desktop \
         share/icons/hicolor/256x256/apps/korvane.png; do
  [ -s "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
ls "$prefix"/share/korvane/data/Map_*.map >/dev/null
grep -qx 'Exec=korvane' "$prefix/share/applications/korvane.desktop"
grep -qx 'Icon=korvane' "$prefix/share/applications/korvane.desktop"
# A 256 x 256 PNG: the signature, then the header's width and height.
head -c 24 "$prefix/share/icons/hicolor/256x256/apps/korvane.png" | od -An -tx1 | tr -d ' \n' \
  | grep -q '^89504e470d0a1a0a0000000d4948445200000100' || { echo "icon is not a 256x256 PNG"; exit 1; }

cd "$tmp"
env -u KORVANE_DATA_DIR "$prefix/bin/korvane" --headless --frames 200 --save-dir "$tmp/save" \
  --dump 150:"$tmp/dump.jsonl" 2>"$tmp/stderr"
grep -qF "data folder: $(cd "$prefix/share/korvane/data" && pwd -P)/" "$tmp/save/debug.log" \
  || { echo "the installed game did not use its installed data:"; head -3 "$tmp/save/debug.log"; exit 1; }
grep -q '"layer":"main_menu","object":"o_button","sprite":"s_main_menu_button"' "$tmp/dump.jsonl" \
  || { echo "no main menu after 150 frames"; exit 1; }
if grep -q '^\[ERROR\]' "$tmp/save/debug.log"; then
  grep '^\[ERROR\]' "$tmp/save/debug.log"
  exit 1
fi
echo "installed and started: $prefix"
