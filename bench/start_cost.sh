#!/usr/bin/env bash
# What starting the program costs now that FFmpeg's libraries (the video module) and GLib are
# loaded only for a video: `vemko --version`'s wall time and peak memory, and in the window on a
# virtual X server the time to the first picture and the peak memory of vemko beside a bare SDL2
# program (minimal_sdl, which opens a window and presents), run in turn in the same run. Also how
# many shared libraries each loads. Targets: --version at most 10 ms and 12 MiB; the window's
# first picture at most 0.5 x and its peak memory at most 0.3 x the bare program's. Exits non-zero
# when a target is missed.
# Usage: bench/start_cost.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
for program in vemko minimal_sdl; do
  [ -x "$build/$program" ] || { echo "no $build/$program; build with the benchmarks first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "GNU time is needed (Debian package time)" >&2; exit 1; }

runs="${VEMKO_BENCH_RUNS:-20}"
work="$(mktemp -d)"
cd "$work"
export XDG_CONFIG_HOME="$work/xdg" XDG_STATE_HOME="$work/xdg" XDG_DATA_HOME="$work/xdg"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The shared libraries a command loads, by the loader's own report.
libraries() {
  rm -f "$work"/ld.*
  LD_DEBUG=files LD_DEBUG_OUTPUT="$work/ld" "$@" </dev/null >/dev/null 2>&1 || true
  cat "$work"/ld.* | grep -o 'file=[^ ]* \[' | sort -u | wc -l
}

# --version: wall time from bash's clock around each run, peak memory from GNU time in runs of
# their own.
: >"$work/ms"
: >"$work/kib"
for _ in $(seq "$runs"); do
  start=$EPOCHREALTIME
  "$build/vemko" --version >/dev/null
  end=$EPOCHREALTIME
  echo "$start $end" | awk '{ printf "%.2f\n", ($2 - $1) * 1000 }' >>"$work/ms"
  /usr/bin/time -o "$work/time" -f '%M' "$build/vemko" --version >/dev/null
  cat "$work/time" >>"$work/kib"
done
version_ms="$(median <"$work/ms")"
version_kib="$(median <"$work/kib")"
version_libs="$(libraries "$build/vemko" --version)"

# The window: each program $runs times, in turn, on one virtual X server.
. "$here/xvfb.sh"
exit_folders+=("$work")
window_run() {  # prints "ms KiB"
  VEMKO_REPORT_FIRST_FRAME=1 /usr/bin/time -o "$work/time" -f '%M' "$@" </dev/null \
    >/dev/null 2>"$work/err" || true
  local line
  line="$(grep -m1 '^first frame after' "$work/err" || true)"
  [ -n "$line" ] || { echo "$1 did not report its first frame:" >&2; cat "$work/err" >&2; exit 1; }
  line="${line#first frame after }"
  echo "${line% ms} $(cat "$work/time")"
}
: >"$work/vemko"
: >"$work/sdl"
for _ in $(seq "$runs"); do
  window_run "$build/vemko" --scale 2 >>"$work/vemko"
  window_run "$build/minimal_sdl" >>"$work/sdl"
done
vemko_ms="$(cut -d' ' -f1 "$work/vemko" | median)"
vemko_kib="$(cut -d' ' -f2 "$work/vemko" | median)"
sdl_ms="$(cut -d' ' -f1 "$work/sdl" | median)"
sdl_kib="$(cut -d' ' -f2 "$work/sdl" | median)"
vemko_libs="$(VEMKO_REPORT_FIRST_FRAME=1 libraries "$build/vemko" --scale 2)"
sdl_libs="$(VEMKO_REPORT_FIRST_FRAME=1 libraries "$build/minimal_sdl")"

time_ratio="$(awk -v a="$vemko_ms" -v b="$sdl_ms" 'BEGIN { printf "%.2f", a / b }')"
memory_ratio="$(awk -v a="$vemko_kib" -v b="$sdl_kib" 'BEGIN { printf "%.2f", a / b }')"
echo "medians of $runs runs (load $(cut -d' ' -f1-3 /proc/loadavg)):"
printf '  vemko --version   %6s ms  %7s KiB  %3s libraries   (targets 10 ms, 12 MiB)\n' \
  "$version_ms" "$version_kib" "$version_libs"
printf '  window: vemko     %6s ms  %7s KiB  %3s libraries to the first picture\n' \
  "$vemko_ms" "$vemko_kib" "$vemko_libs"
printf '  window: bare SDL  %6s ms  %7s KiB  %3s libraries\n' "$sdl_ms" "$sdl_kib" "$sdl_libs"
printf '  vemko / bare SDL  %6s x time  %5s x memory   (targets 0.5 x, 0.3 x)\n' \
  "$time_ratio" "$memory_ratio"

missed=0
awk -v v="$version_ms" 'BEGIN { exit !(v > 10) }' && { echo "missed: --version over 10 ms"; missed=1; }
[ "$version_kib" -le $((12 * 1024)) ] || { echo "missed: --version over 12 MiB"; missed=1; }
awk -v r="$time_ratio" 'BEGIN { exit !(r > 0.5) }' && { echo "missed: first picture over 0.5 x"; missed=1; }
awk -v r="$memory_ratio" 'BEGIN { exit !(r > 0.3) }' && { echo "missed: peak memory over 0.3 x"; missed=1; }
exit "$missed"
