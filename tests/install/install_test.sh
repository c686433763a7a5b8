#!/usr/bin/env bash
# Installs the built game into a staging tree, moves the tree elsewhere, and plays the installed
# demo headless from a folder that holds no game: the program must find its content and its disc
# beside itself, with no argument.
#   install_test.sh BUILD-DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(dirname "$0")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

DESTDIR="$tmp/stage" "${CMAKE:-cmake}" --install "$build" --prefix /opt/vemko >/dev/null
mv "$tmp/stage/opt/vemko" "$tmp/moved"
prefix="$tmp/moved"

for path in bin/vemko bin/vemko-tool share/games/vemko/game/Sprite.DAT \
  share/games/vemko/disc/vemko.cue share/applications/org.example.vemko.desktop \
  share/icons/hicolor/64x64/apps/org.example.vemko.png \
  share/metainfo/org.example.vemko.metainfo.xml share/man/man6/vemko.6.gz \
  share/doc/vemko/copyright; do
  [ -f "$prefix/$path" ] || { echo "not installed: $path" >&2; exit 1; }
done

mkdir "$tmp/play"
cd "$tmp/play"
cat >play.keys <<'KEYS'
# the logo and the second picture, then the title picture, the main menu and a new game
key Enter Enter
shot title
key Enter
shot menu
key Enter
shot world
# the pause menu's Quit, the main menu's Esc, the options' Esc, and the closing screen
key Esc
key Down Down Down Down Down Down Enter
key Esc Esc
key Enter
KEYS
status=0
"$prefix/bin/vemko" --keys play.keys --shots shots --trace trace.txt 2>err.txt || status=$?
if [ "$status" -ne 0 ]; then
  echo "the installed vemko ended with status $status:" >&2
  cat err.txt >&2
  exit 1
fi
[ ! -s err.txt ] || { echo "the installed vemko said:" >&2; cat err.txt >&2; exit 1; }

"$here/check_shot.sh" "$prefix/bin/vemko-tool" shots/title.png shots/menu.png shots/world.png

# The disc in the drive is the installed demo disc: its audio information gives tracks 1 to 2.
grep -q '^mscdex 1510 .* block=0A 01 02 ' trace.txt || {
  echo "the installed demo disc was not in the drive" >&2
  exit 1
}

# The video module is installed in the program's own library folder, and the moved program finds
# it there: a run with a video writes it.
modules=("$prefix"/lib/*/vemko/vemko-video.so "$prefix"/lib*/vemko/vemko-video.so)
found=""
for module in "${modules[@]}"; do [ -f "$module" ] && found="$module"; done
[ -n "$found" ] || { echo "not installed: the video module" >&2; exit 1; }
printf 'wait 1\nshot logo\n' >video.keys
"$prefix/bin/vemko" --keys video.keys --shots shots --video-out run.mp4 2>err.txt || true
[ -s run.mp4 ] || { echo "the installed vemko wrote no video:" >&2; cat err.txt >&2; exit 1; }
