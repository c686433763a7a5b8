#!/usr/bin/env bash
# CPU that the window costs while the player walks: runs `vemko /debug` (the exploration at once)
# in a window on a virtual X server, and types arrow keys into it through the X test extension
# (xdotool) at 20 keys a second, as a held-down key repeats: runs of 30 to the right and 30 to the
# left, so the hero both steps inside a screen and crosses to the next one. Counts vemko's CPU time
# (user + system, all threads) over 10 s of walking. F12 shots before and after show that the keys
# arrived (the hero has moved).
# Usage: bench/window_walk_cpu.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
vemko="$build/vemko"
[ -x "$vemko" ] || { echo "no $vemko; build first" >&2; exit 1; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool is needed (Debian package xdotool)" >&2; exit 1; }
. "$here/xvfb.sh"

measure_s=10
keys_per_s=20
. "$here/window_start.sh"
start_window /debug
xdotool key F12
sleep 0.5

keys=()
for _ in $(seq $((measure_s * keys_per_s / 60 + 1))); do
  for _ in $(seq 30); do keys+=(Right); done
  for _ in $(seq 30); do keys+=(Left); done
done
keys=("${keys[@]:0:$((measure_s * keys_per_s))}")
before=$(cpu_ticks)
start_ns=$(date +%s%N)
xdotool key --delay $((1000 / keys_per_s)) "${keys[@]}"
elapsed_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))
after=$(cpu_ticks)
xdotool key F12
sleep 0.5
if [ ! -f vemko-001.png ] || [ ! -f vemko-002.png ] || cmp -s vemko-001.png vemko-002.png; then
  echo "the keys did not reach the game (no change between the shots before and after)" >&2
  cat "$work/err" >&2
  exit 1
fi
awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v ms="$elapsed_ms" -v n="${#keys[@]}" \
  'BEGIN { printf "CPU while walking: %.1f %% of one core (%d keys in %.1f s, %d ticks of 1/%d s)\n", 100 * t / hz / (ms / 1000), n, ms / 1000, t, hz }'
