# Sourced by the sound server test and the latency benchmark, after bench/xvfb.sh and a sound
# server's script (bench/sound_server.sh or bench/pipewire_server.sh): the window's runs on the
# server of the moment. The caller sets $vemko, $work (the game's content in $work/game and
# $work/disc, from sound_server_check.py make), $sound_check (that script), $driver (SDL's audio
# driver) and, for a server run as another user, $server_user and as_server_user.

# The game on the server, as the server's user, its standard error in $1 and any further options
# after it; $vemko_pid and $window. Each run as a new player's: no window remembered from the run
# before (one that ended full screen would start full screen).
start_game() {
  local err="$1" state
  shift
  state="$(mktemp -d -p "$work" state.XXXXXX)"
  [ -z "${server_user:-}" ] || chown "$server_user:" "$state"
  XDG_STATE_HOME="$state" SDL_AUDIODRIVER=$driver "${as_server_user[@]}" "$vemko" --no-config \
    --captures "$work/captures" "$@" --root game --cd disc/tone.cue </dev/null 2>"$err" &
  vemko_pid=$!
  exit_pids+=($vemko_pid)
  window="$(game_window "$vemko_pid")" ||
    { echo "vemko's window did not appear" >&2; cat "$err" >&2; exit 1; }
}

# The sink's monitor into the raw file $1, the recorder's fragment $2 ms; $parec_pid.
start_recording() {
  "${as_server_user[@]}" parec -d vemko.monitor --raw --format=s16le --rate=44100 --channels=2 \
    --latency-msec="$2" >"$1" &
  parec_pid=$!
  exit_pids+=($parec_pid)
  # The monitor gives silence while nothing plays: the recording's start is known from its size.
  for _ in $(seq 100); do [ -s "$1" ] && break; sleep 0.05; done
  sleep 0.5
}

# One run of key to sink, the game's options in $@: the New Game key to the music; the pause
# menu's "CD Music Off" to the music's end; "CD Music On" to the music again; and "CD Music Off"
# once more 1 s after the game was stopped for 300 ms (SIGSTOP, SIGCONT) while the music played.
# The milliseconds go onto the arrays key_start, key_off, key_on and key_stall ("nan": no change
# at the sink within a second). The recorder's fragment is 1 ms: what it waits for to hand over
# is no part of what a player hears, and the 5 ms of the other runs added up to as much here.
key_to_sink_run() {
  local recording="$work/latency.raw"
  local to_sink=("$sound_check" key "$recording")
  start_recording "$recording" 1
  start_game "$work/latency.err" "$@"
  sleep 1.5
  xdotool key --delay 300 Return Return Return
  sleep 0.5
  key_start+=("$(python3 "${to_sink[@]}" Return sound)")
  sleep 1
  # The pause menu lights its first item as it opens: four down is "CD Music Off", three
  # "CD Music On".
  xdotool key --delay 150 Escape Down Down Down Down
  sleep 0.5
  key_off+=("$(python3 "${to_sink[@]}" Return silence)")
  xdotool key --delay 150 Escape Down Down Down
  sleep 0.5
  key_on+=("$(python3 "${to_sink[@]}" Return sound)")
  sleep 1
  xdotool key --delay 150 Escape Down Down Down Down
  sleep 1
  kill -STOP "$vemko_pid"
  sleep 0.3
  kill -CONT "$vemko_pid"
  sleep 1
  key_stall+=("$(python3 "${to_sink[@]}" Return silence)")
  kill "$vemko_pid" "$parec_pid"
  wait "$vemko_pid" "$parec_pid" 2>/dev/null || true
}
