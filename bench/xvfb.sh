# Sourced by the window benchmarks: starts a virtual X server on a free display and exports
# DISPLAY; the server goes when the script exits.

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is needed (Debian package xvfb)" >&2; exit 1; }

xvfb_dir="$(mktemp -d)"
# -displayfd: the server picks a free display itself and writes its number when it is ready.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xvfb_dir/display" 2>"$xvfb_dir/log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -rf "$xvfb_dir"' EXIT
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
