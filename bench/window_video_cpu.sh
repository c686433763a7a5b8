#!/usr/bin/env bash
# What a recording costs the window, per second of video: runs `vemko /debug` (the exploration,
# walked by arrow keys through xdotool as bench/window_walk_cpu.sh does, 20 a second) in a window
# on a virtual X server, first 10 s without a recording, then 10 s with F11's recording, and
# gives vemko's CPU time (user + system, all threads) for each, the recording's cost per second
# of video, and the frames its encoder dropped (the line at the recording's end).
# Usage: bench/window_video_cpu.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
vemko="$build/vemko"
[ -x "$vemko" ] || { echo "no $vemko; build first" >&2; exit 1; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is needed (Debian package xdotool)" >&2; exit 1; }
. "$here/xvfb.sh"

. "$here/window_start.sh"
start_window /debug

# 10 s of walking: runs of 30 steps right and 30 left.
walk() {
  local keys=()
  for _ in 1 2 3 4; do
    for _ in $(seq 30); do keys+=(Right); done
    for _ in $(seq 30); do keys+=(Left); done
  done
  xdotool key --delay 50 "${keys[@]:0:200}"
}

before=$(cpu_ticks)
walk
plain=$(( $(cpu_ticks) - before ))
xdotool key F11
before=$(cpu_ticks)
walk
recording=$(( $(cpu_ticks) - before ))
xdotool key F11
sleep 1
grep -q "video saved as .*/vemko-001.mp4" "$work/err" || { cat "$work/err" >&2; exit 1; }
seconds="$(ffprobe -v error -select_streams v -show_entries stream=duration -of csv=p=0 vemko-001.mp4)"
dropped="$(grep -o '[0-9]* frames of vemko-001.mp4 were dropped' "$work/err" | cut -d' ' -f1 || true)"
awk -v p="$plain" -v r="$recording" -v hz="$(getconf CLK_TCK)" -v s="$seconds" -v d="${dropped:-0}" 'BEGIN {
  printf "walking 10 s: %.1f %% of one core; recording as well: %.1f %%\n", p * 100 / hz / 10, r * 100 / hz / 10
  printf "the recording: %.0f ms CPU a second of video (%.1f s of video); %d frames dropped\n",
         (r - p) * 1000 / hz / s, s, d }'
