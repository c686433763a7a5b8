# Sourced by the sound server test and benchmark, after bench/sound_server.sh, with $vemko the
# program, $work the caller's folder holding the test's game folder, and exit_pids the caller's
# list of processes to stop: the short runs that need no recording (each says what it found and
# returns 1, saying why, where the game did not do as it should), and the load both put on the
# machine.

# Busy loops on half the cores ($busy holds them; the caller kills them).
busy_loops() {
  busy=()
  for _ in $(seq $(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))); do
    ( while :; do :; done ) &
    busy+=($!)
    exit_pids+=($!)
  done
}

# The player's own stream length (PULSE_LATENCY_MSEC) is the one the server is asked for, and
# --verbose's budget says so.
player_stream_check() {
  PULSE_LATENCY_MSEC=60 SDL_AUDIODRIVER=pulseaudio "$vemko" --verbose --root game </dev/null \
    2>"$work/player.err" &
  local pid=$!
  exit_pids+=($pid)
  for _ in $(seq 50); do grep -q "latency budget" "$work/player.err" && break; sleep 0.1; done
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  cat "$work/player.err"
  grep -q "latency budget 80 ms (.* + sound server .*stream 60.0 ms)" "$work/player.err" && return 0
  echo "PULSE_LATENCY_MSEC=60: not the budget of a 60 ms stream" >&2
  return 1
}

# No sound to be had (no server to reach; SDL's dummy driver): one line, and the game goes on.
no_sound_check() {
  local case pid lines
  for case in "pulseaudio unix:$work/no-server" "dummy -"; do
    set -- $case
    PULSE_SERVER="$2" SDL_AUDIODRIVER="$1" "$vemko" --root game </dev/null 2>"$work/silent.err" &
    pid=$!
    exit_pids+=($pid)
    sleep 2
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "$1: the game did not go on" >&2
      cat "$work/silent.err" >&2
      return 1
    fi
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    # The test's game folder holds only the files these runs read: the game says so first.
    grep -v '^vemko: the game folder .* lacks ' "$work/silent.err" >"$work/silent.said" || true
    lines=$(wc -l <"$work/silent.said")
    if [ "$lines" != 1 ] || ! grep -q "^vemko: no sound: " "$work/silent.said"; then
      echo "$1: expected one line saying there is no sound, got:" >&2
      cat "$work/silent.err" >&2
      return 1
    fi
    echo "$1: $(cat "$work/silent.said")"
  done
}
