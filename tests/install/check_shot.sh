#!/usr/bin/env bash
# Each shot is a 320 x 200 picture that shows something: at least one pixel whose palette entry
# is not black. The installed converter turns a shot into the game's picture and palette files,
# whose bytes are read here.
#   check_shot.sh VEMKO-TOOL SHOT.png...
set -euo pipefail
tool="$1"
shift
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for shot in "$@"; do
  [ -f "$shot" ] || { echo "no shot $shot" >&2; exit 1; }
  "$tool" png-to-picture "$shot" "$work/shot.IMG" "$work/shot.PAL"
  # The palette's 768 bytes first, then the picture's 64000 pixels after its 7-byte header.
  if ! { od -An -v -tu1 "$work/shot.PAL"; od -An -v -tu1 -j7 "$work/shot.IMG"; } | awk '
      { for (i = 1; i <= NF; ++i) byte[n++] = $i }
      END {
        for (p = 768; p < n; ++p) {
          c = byte[p]
          if (byte[3 * c] + byte[3 * c + 1] + byte[3 * c + 2] > 0) exit 0
        }
        exit 1
      }'; then
    echo "$shot is all black" >&2
    exit 1
  fi
done
