#!/usr/bin/env bash
# What --video-out costs a headless run, per second of video: plays the video test's key script
# (tests/host/video_run.keys: logo to closing screen, 20 s of virtual time, graphics and text
# mode) without a video, then with an .mp4, a .webm and a lossless .mkv, and gives for each the wall time
# and the CPU time (user + system, all threads) that the video added, divided by the video's
# length. The display's own rate (70 Hz).
# Usage: bench/video_out.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
vemko="$build/vemko"
[ -x "$vemko" ] || { echo "no $vemko; build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
keys="$here/../tests/host/video_run.keys"
video_s=20

# Wall seconds, then CPU seconds, of one run with the given extra arguments.
measure() {
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$vemko" --root "$build/game" --keys "$keys" \
    --shots "$work" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
  awk '{ print $1, $2 + $3 }' "$work/time"
}

read -r base_wall base_cpu < <(measure)
printf 'without a video: %.2f s wall, %.2f s CPU\n' "$base_wall" "$base_cpu"
for kind in mp4 webm mkv; do
  read -r wall cpu < <(measure --video-out "$work/run.$kind")
  size=$(stat -c %s "$work/run.$kind")
  awk -v k="$kind" -v w="$wall" -v c="$cpu" -v bw="$base_wall" -v bc="$base_cpu" -v v=$video_s \
    -v size="$size" 'BEGIN {
      printf "%s: %.0f ms wall and %.0f ms CPU a second of video (%.1f x real time); %.0f KiB a second\n",
             k, (w - bw) * 1000 / v, (c - bc) * 1000 / v, v / w, size / 1024 / v }'
done
