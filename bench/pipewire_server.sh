# Sourced by the sound server test and benchmark, after bench/xvfb.sh and with $work set to a
# temporary folder of the caller's: starts what a Linux desktop runs for its sound today, a
# PipeWire of the caller's own with WirePlumber and pipewire-pulse, on a D-Bus session bus of its
# own (dbus-daemon --session), and one null sink, "vemko" (the graph's 48000 Hz float, as a
# desktop has it; its monitor is "vemko.monitor"), made the default. The runtime folder, the bus
# and the home lie in $work/pipewire: no system daemon or user's server is touched. Points both
# client libraries (PipeWire's and PulseAudio's) at it alone.
#
# With $server_user set to a user's name, the bus and the servers run as that user (the caller
# runs its clients through "${as_server_user[@]}"), as a desktop's do: a test run as root sees
# what an ordinary player gets. Its folder is handed to that user. A desktop's servers get a
# real-time data thread from rtkit (PipeWire's module-rt asks for one): where the caller has
# started rtkit (bench/rtkit_server.sh, rtkit_up set), they ask it; else, run as root, the script
# gives theirs what rtkit gives, round-robin at priority 20, and leaves the player's own threads
# as the user gets them.
#
# pipewire_quantum N forces the graph's quantum to N frames (0: the graph's own choice again).
# The processes go into the caller's exit_pids; where no server starts, the script ends the caller
# with $sound_server_unavailable_status (1 unless set: a test sets its skip code).

pipewire_dir="$work/pipewire"
mkdir -p "$pipewire_dir/home" "$pipewire_dir/run"
chmod 700 "$pipewire_dir/run"
as_server_user=()
if [ -n "${server_user:-}" ]; then
  chown -R "$server_user:" "$pipewire_dir"
  as_server_user=(setpriv --reuid="$server_user" --regid="$(id -g "$server_user")" --clear-groups)
fi
export HOME="$pipewire_dir/home" XDG_RUNTIME_DIR="$pipewire_dir/run"
export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
unset PULSE_SERVER PULSE_SINK PULSE_LATENCY_MSEC PIPEWIRE_REMOTE PIPEWIRE_LATENCY PIPEWIRE_QUANTUM
mkdir -p "$HOME/.config/pulse"
echo "autospawn = no" >"$HOME/.config/pulse/client.conf"
[ -n "${server_user:-}" ] && chown -R "$server_user:" "$HOME"

pipewire_failed() {
  cat "$pipewire_dir"/*.log >&2
  echo "$1" >&2
  exit "${sound_server_unavailable_status:-1}"
}

"${as_server_user[@]}" dbus-daemon --session --nofork --nopidfile \
  --address="unix:path=$XDG_RUNTIME_DIR/bus" --print-address=3 \
  3>"$pipewire_dir/bus" 2>"$pipewire_dir/dbus.log" &
exit_pids+=($!)
for _ in $(seq 100); do [ -s "$pipewire_dir/bus" ] && break; sleep 0.05; done
[ -s "$pipewire_dir/bus" ] || pipewire_failed "the D-Bus session did not start"
DBUS_SESSION_BUS_ADDRESS="$(head -1 "$pipewire_dir/bus")"
export DBUS_SESSION_BUS_ADDRESS

"${as_server_user[@]}" pipewire 2>"$pipewire_dir/pipewire.log" &
pipewire_pid=$!
exit_pids+=($pipewire_pid)
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/pipewire-0" ] || pipewire_failed "PipeWire did not start"
"${as_server_user[@]}" wireplumber 2>"$pipewire_dir/wireplumber.log" &
exit_pids+=($!)
# Its runtime folder is made first: pipewire-pulse makes it when it finds none, and when the
# first pactl below (whose library makes it too) came between its look and its mkdir, it failed
# with "File exists" and never started (once in about 15 starts).
mkdir -p -m 700 "$PULSE_RUNTIME_PATH"
[ -n "${server_user:-}" ] && chown "$server_user:" "$PULSE_RUNTIME_PATH"
"${as_server_user[@]}" pipewire-pulse 2>"$pipewire_dir/pipewire-pulse.log" &
pipewire_pulse_pid=$!
exit_pids+=($pipewire_pulse_pid)
for _ in $(seq 100); do "${as_server_user[@]}" pactl info >/dev/null 2>&1 && break; sleep 0.1; done
"${as_server_user[@]}" pactl info >/dev/null 2>&1 || pipewire_failed "pipewire-pulse did not start"
"${as_server_user[@]}" pactl load-module module-null-sink sink_name=vemko >/dev/null \
  || pipewire_failed "no null sink"
# WirePlumber takes the new sink as the default a moment after it appears; say so at once.
"${as_server_user[@]}" pactl set-default-sink vemko
for _ in $(seq 50); do
  "${as_server_user[@]}" pactl info 2>/dev/null | grep -q "^Default Sink: vemko$" && break
  sleep 0.1
done

# rtkit's grant, from root: every thread of the servers but their first, which only waits.
if [ -n "${server_user:-}" ] && [ "$(id -u)" = 0 ] && [ -z "${rtkit_up:-}" ]; then
  for server in "$pipewire_pid" "$pipewire_pulse_pid"; do
    for task in /proc/"$server"/task/*; do
      [ "${task##*/}" = "$server" ] || chrt -r -p 20 "${task##*/}" >/dev/null
    done
  done
fi

pipewire_quantum() {
  "${as_server_user[@]}" pw-metadata -n settings 0 clock.force-quantum "$1" >/dev/null
}
