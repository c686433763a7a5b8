#!/usr/bin/env bash
# The latency of the window's sound as a player hears it: from the key that starts the CD's music
# (the fourth Enter, New Game, on the sound server test's content) to the music's first frame at
# a sound server's sink, and, 1 s after the game was stopped for 300 ms (SIGSTOP, then SIGCONT)
# while the music played, from the pause menu's "CD Music Off" to the music's end there. The
# servers: a PulseAudio of its own with a null sink (bench/sound_server.sh), then a PipeWire with
# WirePlumber and pipewire-pulse (bench/pipewire_server.sh), reached through SDL's pulseaudio and
# its pipewire driver. The window on a virtual X server, the sink's monitor recorded by parec with
# a 5 ms fragment; the key goes in through xdotool and the recording's size is watched every
# millisecond, so the time the first frame of music was recorded is known to a millisecond plus
# the recorder's own fragment (sound_server_check.py key). Five runs for each buffer: the default
# and --audio-buffer small and large; the stall at the default. Run as root, the servers and the
# game run as root; VEMKO_TEST_USER=NAME runs the PipeWire half as that user.
# Usage: bench/sound_latency.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
vemko="$build/vemko"
check="$here/../tests/host/sound_server_check.py"
[ -x "$vemko" ] || { echo "no $vemko; build first" >&2; exit 1; }
for tool in pulseaudio parec pactl xdotool Xvfb python3 pipewire wireplumber pipewire-pulse \
            dbus-daemon; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is needed (scripts/setup.sh --tests)" >&2; exit 1; }
done
. "$here/xvfb.sh"
work="$(mktemp -d)"
exit_folders+=("$work")
cd "$work"
python3 "$check" make "$work" 70 "$build/game"
as_server_user=()

# The game and the recorder on the server of the moment; the key's latency on standard output.
start_run() {  # buffer option (may be empty)
  "${as_server_user[@]}" parec -d vemko.monitor --raw --format=s16le --rate=44100 --channels=2 \
    --latency-msec=5 >rec.raw &
  parec_pid=$!
  SDL_AUDIODRIVER=$driver "${as_server_user[@]}" "$vemko" $1 --no-config --root game \
    --cd disc/tone.cue </dev/null 2>vemko.err &
  vemko_pid=$!
  exit_pids+=($parec_pid $vemko_pid)
  local window
  window="$(xdotool search --sync --pid "$vemko_pid" 2>/dev/null | head -1)"
  xdotool windowfocus --sync "$window"
  sleep 1.5
  xdotool key --delay 300 Return Return Return
  sleep 0.5
  python3 "$check" key rec.raw Return sound
}
end_run() {
  kill "$vemko_pid" "$parec_pid"
  wait "$vemko_pid" "$parec_pid" 2>/dev/null || true
}
stall_run() {
  start_run "" >/dev/null
  sleep 1
  xdotool key --delay 150 Escape Down Down Down Down
  sleep 1
  kill -STOP "$vemko_pid"
  sleep 0.3
  kill -CONT "$vemko_pid"
  sleep 1
  python3 "$check" key rec.raw Return silence
  end_run
}

figures_for() {  # server's name
  local figures buffer
  for buffer in "" "--audio-buffer 256" "--audio-buffer 2048"; do
    figures=()
    for _ in 1 2 3 4 5; do
      figures+=("$(start_run "$buffer")")
      end_run
    done
    printf '%-36s %-22s key to the sink: %s ms\n' "$1" "${buffer:-default (220 frames)}" "${figures[*]}"
  done
  figures=()
  for _ in 1 2 3 4 5; do figures+=("$(stall_run)"); done
  printf '%-36s %-22s %s ms\n' "$1" "1 s after a 300 ms stall" "${figures[*]}"
}

. "$here/sound_server.sh"
exit_pids+=("$pulse_pid")
driver=pulseaudio
figures_for "PulseAudio"
kill "$pulse_pid"
wait "$pulse_pid" 2>/dev/null || true

if [ "$(id -u)" = 0 ] && [ -n "${VEMKO_TEST_USER:-}" ]; then
  server_user="$VEMKO_TEST_USER"
  chmod 755 "$work"
fi
. "$here/pipewire_server.sh"
export XDG_CONFIG_HOME="$HOME/config" XDG_STATE_HOME="$HOME/state" XDG_DATA_HOME="$HOME/data"
for driver in pulseaudio pipewire; do
  figures_for "PipeWire, SDL's $driver driver"
done
