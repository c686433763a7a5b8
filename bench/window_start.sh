# Sourced by the window benchmarks that type into the window: starts `vemko --scale 2 ARGS` in a
# window of the virtual X server (bench/xvfb.sh, sourced first), in a folder of its own ($work)
# that also takes its F12 shots and F11 videos, and focuses the window; the run and the server are
# ended on exit. Sets pid, window and work, and gives cpu_ticks: vemko's utime + stime (all
# threads), in clock ticks.
#   start_window ARGS...
start_window() {
  work="$(mktemp -d)"
  cd "$work"
  "$vemko" --scale 2 --captures "$work" "$@" </dev/null >"$work/out" 2>"$work/err" &
  pid=$!
  trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; rm -rf "$work"
        kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$xvfb_dir"' EXIT
  window="$(xdotool search --sync --pid "$pid" 2>/dev/null | head -1)"
  [ -n "$window" ] || { echo "vemko's window did not appear" >&2; cat "$work/err" >&2; exit 1; }
  xdotool windowfocus --sync "$window"
  sleep 1
}

cpu_ticks() {
  local stat
  stat="$(cat "/proc/$pid/stat")" || { echo "vemko ended early:" >&2; cat "$work/err" >&2; exit 1; }
  stat="${stat##*) }"
  set -- $stat
  echo $(( ${12} + ${13} ))
}
