# Sourced by the window benchmarks: the CPU time a running process has used so far. Both take the
# process id; both fail when the process has gone.

# utime + stime (fields 14 and 15 of /proc/PID/stat, after the parenthesised name), in ticks of
# 1/CLK_TCK s.
cpu_ticks() {
  local stat
  stat="$(cat "/proc/$1/stat" 2>/dev/null)" || return 1
  stat="${stat##*) }"
  set -- $stat
  echo $(( ${12} + ${13} ))
}

# The same in nanoseconds, summed over the process's threads (first field of each schedstat), for
# loads too small for the ticks.
cpu_ns() {
  local total=0 ns _ stat
  [ -d "/proc/$1/task" ] || return 1
  for stat in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$stat" 2>/dev/null || continue
    total=$((total + ns))
  done
  echo "$total"
}
