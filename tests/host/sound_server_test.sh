#!/usr/bin/env bash
# The window's sound through a real sound server: a PulseAudio of the test's own (a null sink,
# its runtime folder and home in a temporary folder, no system daemon touched) and the window
# on a virtual X server, through SDL's pulseaudio driver. The sink's monitor is recorded (parec)
# from the start: the logo's sample, then, after the four Enter keys to New Game (xdotool), the
# CD's music: 30 s with the machine quiet, then 20 s with busy loops on half of its cores. The
# recording is checked against the same keys' --audio-out capture (sound_server_check.py): the
# logo and the music at their pitch and level, the logo at its length, the music without the old
# hand-over's dropouts (one every 5 s fails; fewer are said, and fail with VEMKO_GOALS=hold).
# VEMKO_QUIET_S and VEMKO_LOAD_S make the two stretches longer (30 and 20 s; the quiet one no
# shorter). The window runs with the default buffer (VEMKO_AUDIO_BUFFER=N for another), and its
# --verbose line must give the default budget: 35 ms, of which the server's stream holds 15. A
# second short run with the player's own PULSE_LATENCY_MSEC must say the stream that makes.
# Then the two ways to have no sound: no server to reach, and SDL's dummy driver: one line on
# standard error, and the game runs on.
# With "pipewire" after the program, the server is what most Linux desktops run today instead: a
# PipeWire of the test's own with WirePlumber and pipewire-pulse (bench/pipewire_server.sh: a
# 48000 Hz float null sink), reached as a desktop's SDL reaches it, through its pulseaudio driver
# (the --verbose line must name PipeWire and keep the budget at 40 ms at most), then through SDL's
# pipewire driver (the buffer the graph's quantum of 512 frames, 10.7 ms). The other runs are
# PulseAudio's alone.
# Usage: tests/host/sound_server_test.sh VEMKO [pipewire]
#        (exit 77: a tool is missing; the test skips)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
vemko="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
server="${2:-pulseaudio}"
tools=(pulseaudio parec pactl xdotool Xvfb python3)
[ "$server" = pipewire ] && tools+=(pipewire wireplumber pipewire-pulse dbus-daemon)
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool (scripts/setup.sh --tests)"; exit 77; }
done

. "$root/bench/xvfb.sh"
work="$(mktemp -d)"
exit_folders+=("$work")
# VEMKO_KEEP=DIR keeps the recording and the reference there, to look at; one that cannot be
# kept does not turn the test's own result.
keep_recording() {
  if [ -n "${VEMKO_KEEP:-}" ]; then
    cp "$work"/recording.raw "$work"/reference.wav "$VEMKO_KEEP"/ 2>/dev/null || true
  fi
}
trap 'keep_recording; xvfb_exit' EXIT
cd "$work"
python3 "$here/sound_server_check.py" make "$work" $(( ${VEMKO_QUIET_S:-30} + ${VEMKO_LOAD_S:-20} + 20 ))

sound_server_unavailable_status=77
if [ "$server" = pipewire ]; then
  . "$root/bench/pipewire_server.sh"
else
  . "$root/bench/sound_server.sh"
  exit_pids+=("$pulse_pid")
fi
. "$root/bench/sound_server_cases.sh"

# The reference: the same sounds headless, into --audio-out.
printf 'wait 2\nkey Enter Enter Enter Enter\nwait 3\n' >play.keys
status=0
"$vemko" --root game --cd disc/tone.cue --keys play.keys --audio-out reference.wav 2>/dev/null \
  || status=$?
[ "$status" = 2 ] || { echo "the reference run ended with $status" >&2; exit 1; }

# One recorded run of the window, checked; its status.
recorded_run() {
  parec -d vemko.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=20 \
    >recording.raw &
  parec_pid=$!
  exit_pids+=($parec_pid)
  # The monitor gives silence while nothing plays: the recording's start is known from its size.
  for _ in $(seq 100); do [ -s recording.raw ] && break; sleep 0.05; done
  sleep 0.5
  record_start_ns=$(( $(date +%s%N) - $(stat -c %s recording.raw) * 1000000000 / 176400 ))
  SDL_AUDIODRIVER=$driver "$vemko" --verbose ${VEMKO_AUDIO_BUFFER:+--audio-buffer "$VEMKO_AUDIO_BUFFER"} \
    --root game --cd disc/tone.cue </dev/null 2>"$work/vemko.err" &
  vemko_pid=$!
  exit_pids+=($vemko_pid)
  window="$(game_window "$vemko_pid")" ||
    { echo "vemko's window did not appear" >&2; cat "$work/vemko.err" >&2; exit 1; }
  sleep 2
  xdotool key --delay 300 Return Return Return Return
  sleep $(( ${VEMKO_QUIET_S:-30} + 1 ))
  load_start_ns=$(date +%s%N)
  busy_loops
  sleep "${VEMKO_LOAD_S:-20}"
  for pid in "${busy[@]}"; do kill "$pid"; done
  kill -0 "$vemko_pid" 2>/dev/null || { echo "vemko ended early" >&2; cat "$work/vemko.err" >&2; exit 1; }
  kill "$vemko_pid"
  sleep 0.3
  kill "$parec_pid"
  cat "$work/vemko.err"
  grep -q "latency budget" "$work/vemko.err" || { echo "no --verbose line" >&2; exit 1; }
  if [ -z "${VEMKO_AUDIO_BUFFER:-}" ]; then
    if [ "$driver" = pipewire ]; then
      grep -q "sound: pipewire, 48000 Hz, .* 512 frames .* sound server PipeWire, quantum 10.7 ms" \
        "$work/vemko.err" ||
        { echo "the --verbose line does not give PipeWire's quantum of 512 frames" >&2; exit 1; }
    elif [ "$server" = pipewire ]; then
      grep -q "sound: pulseaudio, .* sound server PipeWire .*, stream" "$work/vemko.err" ||
        { echo "the --verbose line does not name PipeWire's stream" >&2; exit 1; }
      budget=$(sed -n 's/.*latency budget \([0-9]*\) ms.*/\1/p' "$work/vemko.err")
      [ -n "$budget" ] && [ "$budget" -le 40 ] ||
        { echo "the default budget on PipeWire is ${budget:-?} ms, not 40 at most" >&2; exit 1; }
    elif ! grep -q "latency budget 35 ms (.* + sound server .*stream 15.0 ms)" "$work/vemko.err"; then
      echo "the default budget is not 35 ms with the server's 15" >&2
      exit 1
    fi
  fi
  python3 "$here/sound_server_check.py" check recording.raw reference.wav \
    "quiet@0+$(( ${VEMKO_QUIET_S:-30} - 2 ))" \
    "loaded@$(( (load_start_ns - record_start_ns) / 1000000 ))e-3+$(( ${VEMKO_LOAD_S:-20} - 2 ))"
}

# The machine is shared: other work may load it far beyond its cores for a while. A run that
# fails is run once more; a fault of the sound's own (the old hand-over gave a dropout every few
# seconds) fails both.
drivers=(pulseaudio)
[ "$server" = pipewire ] && drivers+=(pipewire)
for driver in "${drivers[@]}"; do
  [ "$server" = pipewire ] && echo "through SDL's $driver driver:"
  if ! recorded_run; then
    echo "once more:"
    recorded_run
  fi
done

if [ "$server" = pulseaudio ]; then
  player_stream_check
  no_sound_check
fi
