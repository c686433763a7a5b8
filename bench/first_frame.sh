#!/usr/bin/env bash
# Start-up time of the window: from the process's start to the first picture presented, for
# vemko (the first picture is the maker's logo) and, as the floor, for a minimal SDL2 program that
# only opens a window and presents. Each runs 20 times on a virtual X server with
# VEMKO_REPORT_FIRST_FRAME=1; both windows are 640 x 480 (vemko --scale 2). Times count from the
# kernel's start of the process, which it keeps in 10 ms ticks: each figure may be up to 10 ms high.
# Usage: bench/first_frame.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
for program in vemko minimal_sdl; do
  [ -x "$build/$program" ] || { echo "no $build/$program; build first" >&2; exit 1; }
done
. "$here/xvfb.sh"

runs=20
work="$(mktemp -d)"
trap 'rm -rf "$work"; kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$xvfb_dir"' EXIT
cd "$work"

# Runs a command $runs times and prints "median min" of the reported milliseconds.
measure() {
  local times=()
  for _ in $(seq "$runs"); do
    local line
    line="$(VEMKO_REPORT_FIRST_FRAME=1 "$@" </dev/null 2>&1 >/dev/null | grep -m1 '^first frame after' || true)"
    [ -n "$line" ] || { echo "$1 did not report its first frame" >&2; exit 1; }
    line="${line#first frame after }"
    times+=("${line% ms}")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
    median = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
    printf "%s %s\n", median, t[1] }'
}

read -r vemko_median vemko_min < <(measure "$build/vemko" --scale 2)
read -r sdl_median sdl_min < <(measure "$build/minimal_sdl")
echo "first frame, $runs runs each (ms from process start):"
printf '  vemko        median %6s   min %6s\n' "$vemko_median" "$vemko_min"
printf '  minimal SDL  median %6s   min %6s\n' "$sdl_median" "$sdl_min"
