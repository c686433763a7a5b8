#!/usr/bin/env bash
# The files a desktop and a distribution read, as they are installed: the menu entry, the
# software centre's description and the manuals must pass their own validators without a
# warning, the menu entry's icon and program must be installed, and the description must name
# the licences the copyright file gives.
#   metadata_test.sh BUILD-DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
"${CMAKE:-cmake}" --install "$build" --prefix "$tmp/usr" >/dev/null
share="$tmp/usr/share"
id=org.example.vemko

desktop="$share/applications/$id.desktop"
desktop-file-validate "$desktop"
appstreamcli validate --no-net --pedantic "$share/metainfo/$id.metainfo.xml" >"$tmp/appstream" ||
  { cat "$tmp/appstream" >&2; exit 1; }
if grep -E '^[EWIP]:' "$tmp/appstream"; then
  echo "the AppStream metadata has remarks" >&2
  exit 1
fi

# The licences of the project and of the description itself, as the software centre shows them,
# are those of the copyright file's paragraphs, in SPDX's names where Debian's differ.
metainfo="$share/metainfo/$id.metainfo.xml"
{
  sed -n 's|.*<project_license>\(.*\)</project_license>.*|\1|p' "$metainfo" | sed 's/ AND /\n/g'
  sed -n 's|.*<metadata_license>\(.*\)</metadata_license>.*|\1|p' "$metainfo"
} | sort -u >"$tmp/appstream-licences"
sed -n 's/^License: //p' "$share/doc/vemko/copyright" | sed 's/^GPL-2+$/GPL-2.0-or-later/' |
  sort -u >"$tmp/copyright-licences"
diff "$tmp/copyright-licences" "$tmp/appstream-licences" >&2 || {
  echo "the AppStream metadata and the copyright file name different licences" >&2
  exit 1
}

icon="$(sed -n 's/^Icon=//p' "$desktop")"
program="$(sed -n 's/^Exec=//p' "$desktop")"
[ "$icon" = "$id" ] || { echo "the menu entry's icon is $icon, not $id" >&2; exit 1; }
for size in 16 32 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/$icon.png"
  file -b "$png" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
    { echo "$png: $(file -b "$png")" >&2; exit 1; }
done
[ -x "$tmp/usr/bin/${program%% *}" ] || { echo "the menu entry runs $program, not installed" >&2; exit 1; }

for manual in man6/vemko.6.gz man1/vemko-tool.1.gz; do
  zcat "$share/man/$manual" | groff -man -ww -z -Tutf8 2>"$tmp/groff" || true
  [ ! -s "$tmp/groff" ] || { echo "$manual:" >&2; cat "$tmp/groff" >&2; exit 1; }
done

# The manual lists every option the program's own help lists.
zcat "$share/man/man6/vemko.6.gz" | groff -man -Tutf8 -P-cbou 2>/dev/null >"$tmp/manual.txt"
"$tmp/usr/bin/vemko" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u >"$tmp/options"
while read -r option; do
  grep -qF -- "$option" "$tmp/manual.txt" || { echo "the manual lacks $option" >&2; exit 1; }
done <"$tmp/options"
