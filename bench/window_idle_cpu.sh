#!/usr/bin/env bash
# CPU that the window costs while the game waits for a key: runs vemko in a window on a virtual
# X server (with an empty BLASTER the game goes straight to its closing screen and waits there),
# lets it settle for 2 s, then counts its CPU time (user + system) over 20 s of waiting. The idle
# shake would start only after 30 s, so the 20 s are pure waiting.
# Usage: bench/window_idle_cpu.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
vemko="$build/vemko"
[ -x "$vemko" ] || { echo "no $vemko; build first" >&2; exit 1; }
. "$here/xvfb.sh"
. "$here/process_cpu.sh"

settle_s=2
measure_s=20
work="$(mktemp -d)"
cd "$work"
BLASTER= "$vemko" --scale 2 </dev/null >"$work/out" 2>"$work/err" &
pid=$!
stop_vemko() { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap 'stop_vemko; kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$xvfb_dir"' EXIT

ended_early() { echo "vemko ended early:" >&2; cat "$work/err" >&2; exit 1; }

sleep "$settle_s"
before=$(cpu_ticks "$pid") && before_ns=$(cpu_ns "$pid") || ended_early
sleep "$measure_s"
after=$(cpu_ticks "$pid") && after_ns=$(cpu_ns "$pid") || ended_early
ticks_per_s=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$ticks_per_s" -v s="$measure_s" -v ns=$((after_ns - before_ns)) \
  'BEGIN { printf "CPU while waiting for a key: %.2f %% of one core (%d ticks of 1/%d s in %d s; %.1f ms on the CPU by schedstat)\n", 100 * t / hz / s, t, hz, s, ns / 1e6 }'
