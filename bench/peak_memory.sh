#!/usr/bin/env bash
# Peak memory of the window at start-up: vemko (its first picture is the maker's logo) and, as the
# floor, a minimal SDL2 program that opens a window and presents one frame, in the same run on a
# virtual X server. Each runs 10 times with VEMKO_REPORT_FIRST_FRAME=1, so it ends right after its
# first present; GNU time gives its peak resident set (getrusage's maxrss) and the program its
# first-frame time. Both windows are 640 x 480 (vemko --scale 2).
# Usage: bench/peak_memory.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
for program in vemko minimal_sdl; do
  [ -x "$build/$program" ] || { echo "no $build/$program; build first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "GNU time is needed (Debian package time)" >&2; exit 1; }
. "$here/xvfb.sh"

runs=10
work="$(mktemp -d)"
trap 'rm -rf "$work"; kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$xvfb_dir"' EXIT
cd "$work"

# Runs a command $runs times; prints "median-ms median-KiB max-KiB".
measure() {
  : >"$work/samples"
  for _ in $(seq "$runs"); do
    VEMKO_REPORT_FIRST_FRAME=1 /usr/bin/time -o "$work/time" -f '%M' "$@" </dev/null \
      >/dev/null 2>"$work/err" || true
    local line
    line="$(grep -m1 '^first frame after' "$work/err" || true)"
    [ -n "$line" ] || { echo "$1 did not report its first frame:" >&2; cat "$work/err" >&2; exit 1; }
    line="${line#first frame after }"
    echo "${line% ms} $(cat "$work/time")" >>"$work/samples"
  done
  local median_ms median_kib max_kib
  median_ms="$(cut -d' ' -f1 "$work/samples" | sort -n | sed -n "$(((runs + 1) / 2))p")"
  median_kib="$(cut -d' ' -f2 "$work/samples" | sort -n | sed -n "$(((runs + 1) / 2))p")"
  max_kib="$(cut -d' ' -f2 "$work/samples" | sort -n | tail -1)"
  echo "$median_ms $median_kib $max_kib"
}

read -r vemko_ms vemko_kib vemko_max < <(measure "$build/vemko" --scale 2)
read -r sdl_ms sdl_kib sdl_max < <(measure "$build/minimal_sdl")
echo "start-up to the first frame, $runs runs each (median; peak memory median and largest):"
printf '  vemko        %5s ms   %6s KiB (max %s KiB)\n' "$vemko_ms" "$vemko_kib" "$vemko_max"
printf '  minimal SDL  %5s ms   %6s KiB (max %s KiB)\n' "$sdl_ms" "$sdl_kib" "$sdl_max"
