#!/usr/bin/env bash
# CPU that the window costs while the picture shakes: the idle shake starts when a key wait has
# gone unanswered for 30 s and lasts 4 s, presenting a new displacement every display frame (70 a
# second). Runs vemko in a 640 x 480 window (--scale 2) on a virtual X server twice: on the text
# closing screen (an empty BLASTER sends the game straight there) and on the maker's logo in the
# graphics mode; each time it waits 31 s for the shake to be under way, then counts the CPU time
# (user + system, all threads) over 3 s of it.
# Usage: bench/window_shake_cpu.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
vemko="$build/vemko"
[ -x "$vemko" ] || { echo "no $vemko; build first" >&2; exit 1; }
. "$here/xvfb.sh"
. "$here/process_cpu.sh"

settle_s=31
measure_s=3
work="$(mktemp -d)"
pid=
stop_vemko() {
  [ -n "$pid" ] || return 0
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=
}
trap 'stop_vemko; rm -rf "$work"; kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$xvfb_dir"' EXIT
cd "$work"

ended_early() { echo "vemko ended early:" >&2; cat "$work/err" >&2; exit 1; }

# Runs vemko on the given screen (text or graphics) and prints its CPU during the shake.
measure() {
  local what
  if [ "$1" = text ]; then
    what="text closing screen"
    BLASTER= "$vemko" --scale 2 </dev/null >"$work/out" 2>"$work/err" &
  else
    what="graphics logo"
    "$vemko" --scale 2 </dev/null >"$work/out" 2>"$work/err" &
  fi
  pid=$!
  sleep "$settle_s"
  local before before_ns after after_ns
  before=$(cpu_ticks "$pid") && before_ns=$(cpu_ns "$pid") || ended_early
  sleep "$measure_s"
  after=$(cpu_ticks "$pid") && after_ns=$(cpu_ns "$pid") || ended_early
  stop_vemko
  awk -v what="$what" -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" -v s="$measure_s" \
    -v ns=$((after_ns - before_ns)) \
    'BEGIN { printf "CPU while the %s shakes: %.1f %% of one core (%d ticks of 1/%d s in %d s; %.1f %% by schedstat)\n", what, 100 * t / hz / s, t, hz, s, 100 * ns / 1e9 / s }'
}

measure text
measure graphics
