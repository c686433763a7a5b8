#!/usr/bin/env bash
# Builds the Debian package of the built game, checks what it holds and what it depends on, that
# lintian finds nothing wrong with it, and plays the game out of the unpacked package from a
# folder that holds no game.
#   package_test.sh BUILD-DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
here="$(dirname "$0")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

(cd "$tmp" && "${CPACK:-cpack}" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >cpack.log 2>&1) || {
  cat "$tmp/cpack.log" >&2
  exit 1
}
debs=("$tmp"/out/vemko_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || { echo "cpack made no vemko_*.deb" >&2; exit 1; }

dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$tmp/files"
for path in /usr/bin/vemko /usr/bin/vemko-tool /usr/share/games/vemko/game/Sprite.DAT \
  /usr/share/games/vemko/game/data/images/title.IMG /usr/share/games/vemko/game/data/maps/map00 \
  /usr/share/games/vemko/game/data/menus/menu.001 /usr/share/games/vemko/disc/vemko.cue \
  /usr/share/games/vemko/disc/track01.flac /usr/share/applications/org.example.vemko.desktop \
  /usr/share/icons/hicolor/16x16/apps/org.example.vemko.png \
  /usr/share/icons/hicolor/256x256/apps/org.example.vemko.png \
  /usr/share/metainfo/org.example.vemko.metainfo.xml /usr/share/man/man6/vemko.6.gz \
  /usr/share/doc/vemko/copyright; do
  grep -qxF "$path" "$tmp/files" || { echo "the package lacks $path" >&2; exit 1; }
done
# Only what the game needs: no build stamps, no tests, no content builder.
if grep -E '/\.built$|vemko_tests|vemko-content|vemko-icon' "$tmp/files"; then
  echo "the package holds files it should not" >&2
  exit 1
fi

[ "$(dpkg-deb -f "$deb" Section)" = games ] || { echo "the package is not in games" >&2; exit 1; }
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libsdl2 libpng16 libsndfile1 libsoxr0 libcue2; do
  [[ "$depends" == *"$library"* ]] || { echo "Depends lacks $library: $depends" >&2; exit 1; }
done

# Lintian's errors and warnings, but for the tags allowed with their reasons; none of those may be
# about the copyright file or the licences.
allowed="$(awk '!/^#/ && NF { print $1 }' "$here/lintian_allowed.txt")"
if grep -iE 'copyright|licen|dep5' <<<"$allowed"; then
  echo "lintian_allowed.txt allows a tag about the licences" >&2
  exit 1
fi
lintian --fail-on error,warning --suppress-tags "$(paste -sd, <<<"$allowed")" "$deb" \
  >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log" >&2; exit 1; }

dpkg-deb -x "$deb" "$tmp/root"

# The content's licence is not among those Debian ships, so the copyright file carries its text:
# the continuation lines of its licence paragraph, a lone dot an empty line, are content/LICENSE.
# A line of blanks alone would end the paragraph for Debian's readers, and is kept as one here.
awk '/^License: CC-BY-SA-4.0$/ { inside = 1; next } inside && /^ / { print; next } { inside = 0 }' \
  "$tmp/root/usr/share/doc/vemko/copyright" |
  sed 's/^ *$/(a line of blanks)/; s/^ //; s/^\.$//' >"$tmp/cc-by-sa.txt"
cmp -s "$tmp/cc-by-sa.txt" "$here/../../content/LICENSE" || {
  echo "the copyright file does not carry content/LICENSE in full" >&2
  diff "$here/../../content/LICENSE" "$tmp/cc-by-sa.txt" | head >&2
  exit 1
}

mkdir "$tmp/play"
cd "$tmp/play"
printf 'key Enter Enter\nshot title\nkey Enter Esc Esc Enter\n' >play.keys
"$tmp/root/usr/bin/vemko" --keys play.keys --shots shots
"$here/check_shot.sh" "$tmp/root/usr/bin/vemko-tool" shots/title.png
