#!/usr/bin/env bash
# How long the game thread holds the machine while a player works the window, and what the sound
# loses meanwhile. The window full screen on a 3840 x 2160 virtual X server (SDL's software
# renderer: the virtual server has no graphics card), its sound through a PulseAudio of its own
# with a null sink (bench/sound_server.sh), the CD's music playing (New Game on the sound server
# test's content); then, through xdotool, F11 on and off three times, Alt+Enter four times and
# the pause menu opened and closed six times. The game times every hold (VEMKO_REPORT_LOCK_HOLDS)
# and says the longest and the 99th percentile as it ends; the sink's monitor is recorded
# throughout and its dropouts in the music counted (runs of 8 or more silent frames, as the sound
# server test counts them), with the longest.
# A window manager is needed for full screen: mutter, with a D-Bus session of its own.
# Usage: bench/lock_hold.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
vemko="$build/vemko"
[ -x "$vemko" ] || { echo "no $vemko; build first" >&2; exit 1; }
for tool in pulseaudio parec pactl xdotool xwininfo Xvfb mutter dbus-daemon python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is needed (scripts/setup.sh --tests)" >&2; exit 1; }
done
xvfb_screen=3840x2160x24
. "$here/xvfb.sh"
work="$(mktemp -d)"
exit_folders+=("$work")
cd "$work"
python3 "$here/../tests/host/sound_server_check.py" make "$work"
. "$here/sound_server.sh"
exit_pids+=("$pulse_pid")
dbus-daemon --session --address="unix:path=$work/bus" --nofork --nopidfile 2>dbus.log &
exit_pids+=("$!")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"
for _ in $(seq 50); do [ -S "$work/bus" ] && break; sleep 0.1; done
mutter --x11 --replace --sm-disable >mutter.log 2>&1 &
exit_pids+=("$!")
for _ in $(seq 100); do grep -q "Running Mutter" mutter.log && break; sleep 0.1; done
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || { cat mutter.log >&2; echo "mutter did not start" >&2; exit 1; }

parec -d vemko.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=5 >rec.raw &
parec_pid=$!
exit_pids+=("$parec_pid")
VEMKO_REPORT_LOCK_HOLDS=1 SDL_AUDIODRIVER=pulseaudio "$vemko" --fullscreen --root game \
  --cd disc/tone.cue --captures "$work/captures" </dev/null 2>vemko.err &
vemko_pid=$!
exit_pids+=("$vemko_pid")
window="$(xdotool search --sync --pid "$vemko_pid" 2>/dev/null | head -1)"
[ -n "$window" ] || { cat vemko.err >&2; echo "vemko's window did not appear" >&2; exit 1; }
# Without a window manager the focus can go with a switch of full screen: it is given back before
# every key.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$@"
}
sleep 1.5
# The logo, the second picture, the title, then New Game: the CD's music plays.
for _ in 1 2 3 4; do press Return; sleep 0.3; done
sleep 2
size="$(xwininfo -id "$window" | awk '/Width|Height/ { size = size $2 "x" } END { print size }')"
echo "window: ${size%x}"
[ "${size%x}" = "${xvfb_screen%x*}" ] || { echo "the window is not full screen" >&2; exit 1; }
for _ in 1 2 3; do press F11; sleep 1.5; press F11; sleep 1.5; done
for _ in 1 2 3 4; do press alt+Return; sleep 1.5; done
for _ in 1 2 3 4 5 6; do press Escape; sleep 1; press Escape; sleep 1; done
sleep 1
recorded_bytes=$(stat -c %s rec.raw)
kill "$vemko_pid"
wait "$vemko_pid" 2>/dev/null || true
kill "$parec_pid"
wait "$parec_pid" 2>/dev/null || true

grep -c "video saved as" vemko.err | xargs printf "videos saved: %s\n"
grep "^machine held" vemko.err || echo "the holds were not reported (a build without the timing?)"
python3 - "$here/../tests/host" rec.raw "$recorded_bytes" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import sound_server_check as check
rec = check.read_raw(sys.argv[2])
parts = check.segments(rec)
if len(parts) < 2:
    sys.exit("the music is not in the recording")
# From the music's start to just before the game was ended.
a, b = parts[1][0] + int(0.1 * check.RATE), int(sys.argv[3]) // 4 - int(0.2 * check.RATE)
longest = run = 0
for v in rec[a:b]:
    run = run + 1 if -check.SILENT <= v <= check.SILENT else 0
    longest = max(longest, run)
print(f"music: {(b - a) / check.RATE:.1f} s with {check.dropouts(rec, a, b)} dropouts, the longest "
      f"silence {1000 * longest / check.RATE:.1f} ms")
PY
