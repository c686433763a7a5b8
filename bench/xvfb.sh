# Sourced by the window benchmarks and tests: starts a virtual X server on a free display and
# exports DISPLAY; the server goes when the script exits. What the caller starts beside it goes
# first: the processes it adds to exit_pids are ended and waited for, then the server, and the
# folders it adds to exit_folders are removed with the server's own. The screen is 1280 x 1024
# unless the caller sets xvfb_screen (WIDTHxHEIGHTxDEPTH) first.

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is needed (Debian package xvfb)" >&2; exit 1; }

xvfb_dir="$(mktemp -d)"
# -displayfd: the server picks a free display itself and writes its number when it is ready.
# -noreset: a server that reset itself as its last client left refused the clients that came
# then (a tool's connection right after the game's window closed).
Xvfb -displayfd 3 -screen 0 "${xvfb_screen:-1280x1024x24}" -nolisten tcp -noreset \
  3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
xvfb_pid=$!
exit_pids=()
exit_folders=()
xvfb_exit() {
  local pid
  for pid in "${exit_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${exit_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "${exit_folders[@]}" "$xvfb_dir"
}
trap xvfb_exit EXIT
for _ in $(seq 100); do
  [ -s "$xvfb_dir/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || { cat "$xvfb_dir/log" >&2; echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
[ -s "$xvfb_dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$xvfb_dir/display")"
# The player's folders too, empty and gone with the server: no settings file or remembered window
# of this machine's player changes a figure, and no run changes what the player's game remembers.
export XDG_CONFIG_HOME="$xvfb_dir/config" XDG_STATE_HOME="$xvfb_dir/state" XDG_DATA_HOME="$xvfb_dir/data"

# The window of the process $1, once it is on the screen, given the focus: its id on standard
# output; status 1 when the process ended or 10 s passed first. The window is the one xdotool's
# search finds with the rest of the arguments (the process's own, --pid $1, without them). A
# window that is found but not yet mapped refuses the focus (xdotool then fails), which a loaded
# machine showed now and then: it is asked again until it takes it.
game_window() {
  local pid="$1" window _
  shift
  [ $# -gt 0 ] || set -- --pid "$pid"
  for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible "$@" 2>/dev/null | head -1)" || true
    if [ -n "$window" ] && timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null; then
      echo "$window"
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
