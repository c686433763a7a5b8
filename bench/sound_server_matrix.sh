#!/usr/bin/env bash
# The window's sound through real sound servers, each started by the test with its runtime folder
# and home in a temporary folder (no system daemon touched), the window on a virtual X server of
# 3840x2160 with a window manager (mutter, on a D-Bus session of its own), as full screen needs:
#   - a PulseAudio with a null sink, through SDL's pulseaudio driver;
#   - what a desktop runs today: PipeWire, WirePlumber and pipewire-pulse on a D-Bus session of
#     their own (bench/pipewire_server.sh), with a null sink at the graph's 48000 Hz float,
#     through SDL's pulseaudio driver (on pipewire-pulse) and through SDL's pipewire driver, then
#     both again with the graph's quantum forced to 2048 frames.
# Run as root (as CI does), the PipeWire servers and the game on them run as an ordinary user
# (VEMKO_TEST_USER, "nobody" unless set), as a desktop player's do, with rtkit and polkit on a
# system bus of the script's own (bench/rtkit_server.sh) to give their threads what a desktop's
# give them; each run prints the priorities its threads got, and with rtkit there, SDL's audio
# thread must have rtkit's nice level (-15).
#
# Each recorded run: the sink's monitor is recorded (parec) from the start: the logo's sample,
# then, after the four Enter keys to New Game (xdotool), the CD's music: VEMKO_QUIET_S (30) with
# the machine quiet, VEMKO_LOAD_S (30) with busy loops on half of its cores, then the player's
# actions: full screen (Alt+Enter), F11's video on and off three times, Alt+Enter four times, the
# pause menu opened and closed six times. The recording is checked against the same keys'
# --audio-out capture (sound_server_check.py): the logo and the music at their pitch and level,
# the logo at its length, no dropout in the music. The window runs with the default buffer
# (VEMKO_AUDIO_BUFFER=N for another), and its --verbose line must name the server and give the
# default budget: 40 ms at most.
#
# Key to sink, on each server at the default buffer, three runs, the median at most 40 ms: the
# New Game key to the music's first frame at the sink, the pause menu's "CD Music Off" and "CD
# Music On" to the music's end and back; and "CD Music Off" again 1 s after the game was stopped
# for 300 ms (SIGSTOP, SIGCONT) while the music played (bench/sound_runs.sh).
#
# Then, through PulseAudio, a player's own PULSE_LATENCY_MSEC is the stream the budget counts; and
# the two ways to have no sound: no server to reach, and SDL's dummy driver: one line on standard
# error, and the game runs on.
# The whole matrix the window's sound is to meet, and does not all meet yet (the README's
# Performance table gives what it found); exits non-zero while any of it falls short. About ten
# minutes, up to sixteen when runs go again. tests/host/sound_server_test.sh is the part of it
# that holds today, run by ./test.sh.
# Usage: bench/sound_server_matrix.sh VEMKO GAME_DIR   (e.g. build/vemko build/game)
#        (exit 77: a tool is missing)
set -euo pipefail
# Every dropout counts here: the matrix holds the goal the test suite only reports.
export VEMKO_GOALS=hold
root="$(cd "$(dirname "$0")/.." && pwd)"
here="$root/tests/host"
vemko="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
content="$(cd "$2" && pwd)"
for tool in pulseaudio parec pactl xdotool Xvfb python3 pipewire wireplumber pipewire-pulse \
            pw-metadata dbus-daemon setpriv mutter xprop xwininfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool (scripts/setup.sh --tests)"; exit 77; }
done
quiet_s=${VEMKO_QUIET_S:-30}
load_s=${VEMKO_LOAD_S:-30}

xvfb_screen=3840x2160x24
. "$root/bench/xvfb.sh"
work="$(mktemp -d)"
exit_folders+=("$work")
# VEMKO_KEEP=DIR keeps the recordings and the reference there, to look at; one that cannot be
# kept does not turn the test's own result.
keep_recording() {
  if [ -n "${VEMKO_KEEP:-}" ]; then
    cp "$work"/*.raw "$work"/reference.wav "$VEMKO_KEEP"/ 2>/dev/null || true
  fi
}
trap 'keep_recording; xvfb_exit' EXIT
cd "$work"
dbus-daemon --session --address="unix:path=$work/wm-bus" --nofork --nopidfile 2>wm-bus.log &
exit_pids+=("$!")
for _ in $(seq 50); do [ -S "$work/wm-bus" ] && break; sleep 0.1; done
DBUS_SESSION_BUS_ADDRESS="unix:path=$work/wm-bus" mutter --x11 --replace --sm-disable >mutter.log 2>&1 &
exit_pids+=("$!")
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.1; done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" \
  || { cat mutter.log >&2; echo "mutter did not start" >&2; exit 1; }
python3 "$here/sound_server_check.py" make "$work" $(( quiet_s + load_s + 60 )) "$content"

# The reference: the same sounds headless, into --audio-out.
printf 'wait 2\nkey Enter Enter Enter Enter\nwait 3\n' >play.keys
status=0
"$vemko" --root game --cd disc/tone.cue --keys play.keys --audio-out reference.wav 2>/dev/null \
  || status=$?
[ "$status" = 2 ] || { echo "the reference run ended with $status" >&2; exit 1; }

sound_check="$here/sound_server_check.py"
as_server_user=()
. "$root/bench/sound_runs.sh"

# Seconds from the recording's start ($record_start_ns) to now.
recorded_s() {
  local now_ns=$(date +%s%N)
  echo "$(( (now_ns - record_start_ns) / 1000000 ))e-3"
}

# A key for the game's window: the focus can go with a switch of full screen, and comes back first.
press() {
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool key "$@"
}

# What a player does beside the music: each action where the sound used to stop for a moment.
player_actions() {
  press alt+Return
  sleep 1.5
  local size
  size="$(xwininfo -id "$window" | awk '/Width|Height/ { size = size $2 "x" } END { print size }')"
  [ "${size%x}" = "${xvfb_screen%x*}" ] || { echo "the window is ${size%x}, not full screen" >&2; return 1; }
  for _ in 1 2 3; do
    press F11
    sleep 1.5
    press F11
    sleep 1
  done
  for _ in 1 2 3 4; do
    press alt+Return
    sleep 1.5
  done
  for _ in 1 2 3 4 5 6; do
    press Escape
    sleep 0.7
    press Escape
    sleep 0.7
  done
  sleep 1
}

# One recorded run of the window on the server of the moment ($1 names it), checked; its status.
# With "actions" as $2 the player's actions follow the loaded stretch.
recorded_run() {
  local name="$1" actions="${2:-}" recording="$work/$1.raw" actions_failed=
  start_recording "$recording" 20
  record_start_ns=$(( $(date +%s%N) - $(stat -c %s "$recording") * 1000000000 / 176400 ))
  start_game "$work/vemko.err" --verbose ${VEMKO_AUDIO_BUFFER:+--audio-buffer "$VEMKO_AUDIO_BUFFER"}
  sleep 2
  xdotool key --delay 300 Return Return Return Return
  sleep 1
  echo "$name: the game's threads (nice, real-time priority, policy):"
  ps -L -o user=,tid=,ni=,rtprio=,cls=,comm= -p "$vemko_pid" | sed 's/^/  /'
  local priorities_failed= audio_nice
  if [ -n "${rtkit_up:-}" ] && [ -n "${server_user:-}" ]; then
    audio_nice=$(ps -L -o ni=,comm= -p "$vemko_pid" | awk '$2 ~ /^SDLAudioP/ { print $1; exit }')
    if [ "$audio_nice" != -15 ]; then
      echo "$name: SDL's audio thread at nice ${audio_nice:-?}, not rtkit's -15" >&2
      priorities_failed=1
    fi
  fi
  sleep "$quiet_s"
  local stretches=("quiet@0+$(( quiet_s - 1 ))") load_from
  load_from=$(recorded_s)
  busy_loops
  sleep "$load_s"
  for pid in "${busy[@]}"; do kill "$pid"; done
  stretches+=("loaded@$load_from+$(( load_s - 1 ))")
  if [ "$actions" = actions ]; then
    stretches+=("through the actions@$(recorded_s)+20")
    player_actions || actions_failed=1
  fi
  kill -0 "$vemko_pid" 2>/dev/null || { echo "vemko ended early" >&2; cat "$work/vemko.err" >&2; exit 1; }
  kill "$vemko_pid"
  wait "$vemko_pid" 2>/dev/null || true
  sleep 0.3
  kill "$parec_pid"
  wait "$parec_pid" 2>/dev/null || true
  grep -v "^vemko: \(recording a video\|video saved\)" "$work/vemko.err" || true
  [ -z "$actions_failed" ] && [ -z "$priorities_failed" ] || return 1
  grep -q "latency budget" "$work/vemko.err" || { echo "no --verbose line" >&2; exit 1; }
  # A budget over the bound is said, and the recording is checked all the same.
  local budget_failed=
  if [ -z "${VEMKO_AUDIO_BUFFER:-}" ]; then
    check_budget "$work/vemko.err" "$name" || budget_failed=1
  fi
  python3 "$here/sound_server_check.py" check "$recording" reference.wav "${stretches[@]}" || return 1
  [ -z "$budget_failed" ]
}

# The --verbose line at the default buffer: it names the server the test started, and the budget
# it gives is 40 ms at most.
check_budget() {
  local budget
  grep -q "sound: $driver, .* sound server $server_name" "$1" \
    || { echo "$2: the --verbose line does not name $driver on $server_name" >&2; return 1; }
  budget=$(sed -n 's/.*latency budget \([0-9]*\) ms.*/\1/p' "$1")
  [ -n "$budget" ] && [ "$budget" -le 40 ] \
    || { echo "$2: the default budget is ${budget:-?} ms, not 40 at most" >&2; return 1; }
}

# A run that fails is run once more: the machine is shared, and other work may load it far beyond
# its cores for a while; a fault of the sound's own (the old hand-over gave a dropout every few
# seconds) fails both.
twice() {
  "$@" || { echo "once more:"; "$@"; }
}

# Key to sink, three runs on the server of the moment ($1 names it); each case's median at most
# 40 ms.
key_to_sink() {
  local key_start=() key_off=() key_on=() key_stall=()
  for _ in 1 2 3; do key_to_sink_run; done
  echo "$1: key to sink, ms: New Game ${key_start[*]}; CD Music Off ${key_off[*]};" \
    "CD Music On ${key_on[*]}; CD Music Off 1 s after a 300 ms stall ${key_stall[*]}"
  python3 - "$1" "${key_start[*]}" "${key_off[*]}" "${key_on[*]}" "${key_stall[*]}" <<'EOF'
import statistics, sys
name, *cases = sys.argv[1:]
failed = False
for what, figures in zip(("New Game to the music", "CD Music Off to its end",
                          "CD Music On to the music", "CD Music Off 1 s after a stall to its end"),
                         cases):
    ms = statistics.median(float(v) for v in figures.split())
    if not ms <= 40:
        print(f"FAIL: {name}: {what} at the sink: median {ms} ms, not 40 at most")
        failed = True
sys.exit(1 if failed else 0)
EOF
}

failures=()
. "$root/bench/sound_server_cases.sh"

# PulseAudio, as root where the test is.
. "$root/bench/sound_server.sh"
exit_pids+=("$pulse_pid")
driver=pulseaudio
server_name="PulseAudio"
twice recorded_run pulseaudio actions || failures+=("PulseAudio: dropouts or the budget")
key_to_sink pulseaudio || failures+=("PulseAudio: key to sink")

player_stream_check || failures+=("PULSE_LATENCY_MSEC=60: not the budget of a 60 ms stream")
no_sound_check || failures+=("no sound: not one line, or the game did not go on")
kill "$pulse_pid"
wait "$pulse_pid" 2>/dev/null || true

# PipeWire, as an ordinary user where the test runs as root. The game's folder and the one it
# writes its videos into are that user's to read and write.
if [ "$(id -u)" = 0 ]; then
  server_user="${VEMKO_TEST_USER:-nobody}"
  chmod 755 "$work"
  mkdir -p "$work/captures"
  chown "$server_user:" "$work/captures"
fi
. "$root/bench/rtkit_server.sh"
[ -n "$rtkit_up" ] && echo "rtkit runs: the ordinary user's threads ask it for their priorities"
. "$root/bench/pipewire_server.sh"
export XDG_CONFIG_HOME="$HOME/config" XDG_DATA_HOME="$HOME/data"
echo "PipeWire's threads and pipewire-pulse's (nice, real-time priority, policy):"
ps -L -o user=,tid=,ni=,rtprio=,cls=,comm= -p "$pipewire_pid,$pipewire_pulse_pid" | sed 's/^/  /'
server_name="PipeWire"
for driver in pulseaudio pipewire; do
  name="PipeWire, SDL's $driver driver"
  twice recorded_run "pipewire-$driver" actions || failures+=("$name: dropouts or the budget")
  key_to_sink "$name" || failures+=("$name: key to sink")
done
# A graph that moves 2048 frames at a time pulls the game's blocks in bursts.
pipewire_quantum 2048
quiet_s=$(( quiet_s / 2 > 15 ? quiet_s / 2 : 15 ))
load_s=$(( load_s / 2 > 10 ? load_s / 2 : 10 ))
for driver in pulseaudio pipewire; do
  twice recorded_run "pipewire-$driver-2048" \
    || failures+=("PipeWire, SDL's $driver driver, quantum 2048: dropouts or the budget")
done

for f in "${failures[@]}"; do echo "FAIL: $f"; done
[ ${#failures[@]} = 0 ]
