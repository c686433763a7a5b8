#!/usr/bin/env bash
# The latency of the window's sound as a player hears it, at a sound server's sink: from the key
# that starts the CD's music (the fourth Enter, New Game, on the sound server test's content) to
# the music's first frame; from the pause menu's "CD Music Off" to the music's end and from "CD
# Music On" to the music again; and "CD Music Off" once more 1 s after the game was stopped for
# 300 ms (SIGSTOP, then SIGCONT) while the music played (bench/sound_runs.sh). The servers: a
# PulseAudio of its own with a null sink (bench/sound_server.sh), then a PipeWire with WirePlumber
# and pipewire-pulse (bench/pipewire_server.sh), reached through SDL's pulseaudio and its
# pipewire driver. The window on a virtual X server, the sink's monitor recorded by parec with a
# 1 ms fragment; the keys go in through an xdotool already running and the recording's size is
# watched every millisecond, so the time a change reached the recording is known to a millisecond
# plus the recorder's own fragment (and, through PipeWire, the quantum its capture waits for).
# Five runs for each buffer: the default and --audio-buffer small and large (through SDL's
# pipewire driver the small one is its least quantum, 512 frames, as by default). The servers and
# the game run as whoever runs this; VEMKO_TEST_USER=NAME, as root, runs the PipeWire half as that
# user.
# Usage: bench/sound_latency.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
vemko="$build/vemko"
sound_check="$here/../tests/host/sound_server_check.py"
[ -x "$vemko" ] || { echo "no $vemko; build first" >&2; exit 1; }
for tool in pulseaudio parec pactl xdotool Xvfb python3 pipewire wireplumber pipewire-pulse \
            dbus-daemon setpriv; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is needed (scripts/setup.sh --tests)" >&2; exit 1; }
done
. "$here/xvfb.sh"
work="$(mktemp -d)"
exit_folders+=("$work")
cd "$work"
python3 "$sound_check" make "$work" 70 "$build/game"
as_server_user=()
. "$here/sound_runs.sh"

figures_for() {  # server's name
  local buffer key_start key_off key_on key_stall
  for buffer in "" "--audio-buffer 256" "--audio-buffer 2048"; do
    key_start=() key_off=() key_on=() key_stall=()
    for _ in 1 2 3 4 5; do key_to_sink_run $buffer; done
    printf '%s, %s: key to the sink, ms: New Game %s; CD Music Off %s; CD Music On %s; CD Music Off 1 s after a 300 ms stall %s\n' \
      "$1" "${buffer:-the default buffer}" "${key_start[*]}" "${key_off[*]}" "${key_on[*]}" \
      "${key_stall[*]}"
  done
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
  mkdir -p "$work/captures"
  chown "$server_user:" "$work/captures"
fi
. "$here/pipewire_server.sh"
export XDG_CONFIG_HOME="$HOME/config" XDG_DATA_HOME="$HOME/data"
for driver in pulseaudio pipewire; do
  figures_for "PipeWire, SDL's $driver driver"
done
