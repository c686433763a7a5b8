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

# The video module in a package of its own, which the game's recommends; FFmpeg's libraries are
# the module package's dependencies, not the game's.
video_debs=("$tmp"/out/vemko-video_*.deb)
video_deb="${video_debs[0]}"
[ -f "$video_deb" ] || { echo "cpack made no vemko-video_*.deb" >&2; exit 1; }
[[ "$(dpkg-deb -f "$deb" Recommends)" == *vemko-video* ]] || {
  echo "the game does not recommend vemko-video" >&2
  exit 1
}
[[ "$depends" != *libavcodec* ]] || { echo "the game depends on FFmpeg: $depends" >&2; exit 1; }
video_depends="$(dpkg-deb -f "$video_deb" Depends)"
for library in libavcodec libavformat "vemko (="; do
  [[ "$video_depends" == *"$library"* ]] || {
    echo "vemko-video's Depends lacks $library: $video_depends" >&2
    exit 1
  }
done
lintian --fail-on error,warning --suppress-tags "$(paste -sd, <<<"$allowed")" "$video_deb" \
  >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log" >&2; exit 1; }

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

# Both packages unpacked together: the game records a video through the module.
dpkg-deb -x "$video_deb" "$tmp/root"
printf 'wait 1\nshot logo\n' >video.keys
"$tmp/root/usr/bin/vemko" --keys video.keys --shots shots --video-out run.mp4 2>err.txt || true
[ -s run.mp4 ] || { echo "the packaged vemko wrote no video:" >&2; cat err.txt >&2; exit 1; }
