# Sourced by the sound server benchmark, as root, with $work set to a temporary folder of the
# caller's and exit_pids its list of processes to end: what a Linux desktop gives an ordinary
# user's sound, real-time and high priorities from rtkit, on a system bus of the script's own.
# Started: a D-Bus system bus ($work/rtkit/system_bus_socket, with the system's own service
# policies), polkit's daemon, and rtkit's. polkit grants rtkit's actions to every user, as a
# desktop does to the user at its screen: a rule that the daemon alone sees, on a mount of its
# own, so that the machine's polkit rules stay as they are. Exports DBUS_SYSTEM_BUS_ADDRESS, so
# that the programs started after it (PipeWire's, SDL's) ask this rtkit. Without rtkit, polkit
# or root, rtkit_up is "" and nothing is started.

rtkit_up=
if [ "$(id -u)" = 0 ] && [ -x /usr/libexec/rtkit-daemon ] && [ -x /usr/lib/polkit-1/polkitd ] \
   && command -v dbus-daemon >/dev/null && command -v unshare >/dev/null; then
  rtkit_dir="$work/rtkit"
  mkdir -p "$rtkit_dir/rules"
  # The ordinary user reaches the bus's socket.
  chmod 755 "$work" "$rtkit_dir" "$rtkit_dir/rules"
  cat >"$rtkit_dir/system.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <auth>EXTERNAL</auth>
  <listen>unix:path=$rtkit_dir/system_bus_socket</listen>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
    <allow send_destination="org.freedesktop.DBus"
           send_interface="org.freedesktop.DBus.Introspectable"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Properties"/>
  </policy>
  <includedir>/usr/share/dbus-1/system.d</includedir>
</busconfig>
CONF
  dbus-daemon --config-file="$rtkit_dir/system.conf" --nofork --nopidfile --print-address=3 \
    3>"$rtkit_dir/bus" 2>"$rtkit_dir/bus.log" &
  exit_pids+=($!)
  for _ in $(seq 100); do [ -S "$rtkit_dir/system_bus_socket" ] && break; sleep 0.05; done
  export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$rtkit_dir/system_bus_socket"
  cat >"$rtkit_dir/rules/50-rtkit-for-everyone.rules" <<'RULES'
polkit.addRule(function(action, subject) {
  if (action.id.indexOf("org.freedesktop.RealtimeKit1.") == 0) return polkit.Result.YES;
});
RULES
  chmod 644 "$rtkit_dir/rules/50-rtkit-for-everyone.rules"
  unshare -m sh -c "mount --bind '$rtkit_dir/rules' /etc/polkit-1/rules.d &&
    exec /usr/lib/polkit-1/polkitd --no-debug" >"$rtkit_dir/polkit.log" 2>&1 &
  exit_pids+=($!)
  rtkit_owner() {
    dbus-send --system --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q true
  }
  for _ in $(seq 50); do rtkit_owner org.freedesktop.PolicyKit1 && break; sleep 0.1; done
  # rtkit limits its own file size to nothing: its log goes through a pipe. No canary: the
  # watchdog that takes back the grants when the machine locks up would take them back from a
  # run that only loads the machine.
  /usr/libexec/rtkit-daemon --stderr --no-canary 2> >(cat >"$rtkit_dir/rtkit.log") &
  exit_pids+=($!)
  for _ in $(seq 50); do rtkit_owner org.freedesktop.RealtimeKit1 && break; sleep 0.1; done
  if rtkit_owner org.freedesktop.PolicyKit1 && rtkit_owner org.freedesktop.RealtimeKit1; then
    rtkit_up=1
  else
    cat "$rtkit_dir"/*.log >&2
    echo "rtkit did not start: the ordinary user's threads get no priority" >&2
    unset DBUS_SYSTEM_BUS_ADDRESS
  fi
fi
