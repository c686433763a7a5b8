#!/usr/bin/env bash
# The window under Wayland: GNOME's own compositor (mutter, headless, one virtual monitor, no
# graphics device) with its runtime folder and D-Bus session of the test's own, and SDL's wayland
# driver, no X server in reach. The window opens, names itself with the desktop entry's app id and
# presents its first picture, then plays for two seconds into a video until a SIGTERM ends the run
# with every output whole (status 143, 128 + the signal's number).
# Usage: tests/host/wayland_window_test.sh VEMKO GAME_DIR
#        (exit 77: mutter or dbus-daemon is missing; the test skips)
set -euo pipefail
vemko="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
game="$(cd "$2" && pwd)"
desktop_entry="$(cd "$(dirname "$0")/../../packaging" && pwd)/vemko.desktop"
for tool in mutter dbus-daemon ffprobe; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool (scripts/setup.sh --tests)"; exit 77; }
done

work="$(mktemp -d)"
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "$1" >&2
  for log in vemko.err mutter.log; do
    [ -f "$work/$log" ] && { echo "--- $log" >&2; cat "$work/$log" >&2; }
  done
  exit 1
}
cd "$work"
mkdir -m 700 runtime
export XDG_RUNTIME_DIR="$work/runtime" HOME="$work"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
unset DISPLAY WAYLAND_DISPLAY

# A session bus of the test's own: mutter looks for its services there and finds none.
dbus-daemon --session --nofork --print-address=3 --address="unix:path=$work/runtime/bus" \
  3>bus.address 2>dbus.log &
pids+=("$!")
for _ in $(seq 50); do [ -s bus.address ] && break; sleep 0.1; done
[ -s bus.address ] || fail "the D-Bus session did not start"
export DBUS_SESSION_BUS_ADDRESS="$(head -1 bus.address)"

display=vemko-test-wayland
mutter --headless --wayland --no-x11 --virtual-monitor 1280x960 --wayland-display "$display" \
  >mutter.log 2>&1 &
pids+=("$!")
for _ in $(seq 100); do [ -S "runtime/$display" ] && break; sleep 0.1; done
[ -S "runtime/$display" ] || fail "mutter did not start"
export WAYLAND_DISPLAY="$display" SDL_VIDEODRIVER=wayland

# The first picture presented: the window opened with a renderer that draws. The client
# library's log of its requests shows the app id the window gave the compositor: the desktop
# entry's, which the shell pairs the window with its launcher by.
WAYLAND_DEBUG=client VEMKO_REPORT_FIRST_FRAME=1 timeout 20 "$vemko" --no-config --root "$game" \
  --scale 2 </dev/null 2>vemko.err || fail "the window did not open under Wayland"
grep -q "^first frame after [0-9]* ms$" vemko.err || fail "no first frame under Wayland"
class="$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")"
[ -n "$class" ] || fail "the desktop entry names no StartupWMClass"
grep -qF "set_app_id(\"$class\")" vemko.err || fail "the window's app id is not \"$class\""

# Two seconds of play, ended as a desktop ends a program.
"$vemko" --no-config --root "$game" --scale 2 --video-out run.mp4 </dev/null 2>vemko.err &
vemko_pid=$!
pids+=("$vemko_pid")
sleep 2
kill -0 "$vemko_pid" 2>/dev/null || fail "the window ended by itself under Wayland"
kill -TERM "$vemko_pid"
status=0
wait "$vemko_pid" || status=$?
[ "$status" = 143 ] || fail "the run ended with status $status"
seconds="$(ffprobe -v error -select_streams v -show_entries stream=duration -of csv=p=0 run.mp4)"
awk -v s="$seconds" 'BEGIN { exit !(s > 1.0) }' || fail "the video of the run lasts $seconds s"
echo "wayland window: first frame shown, $seconds s played"
