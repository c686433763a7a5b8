#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD (a build with -DVEMKO_FUZZ=ON) for SECONDS each, from
# their seed corpus (make-seeds.sh) and what earlier runs in BUILD found, after replaying every
# kept regression input. Exits non-zero when a target finds a crash, a hang, a leak or a
# sanitizer report; the input that did it is left in BUILD/fuzz-findings/<target>/.
#   fuzz/run.sh BUILD SECONDS [TARGET...]     default: every target
# JOBS (default: the processors there are) targets run side by side.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="$2"
shift 2
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$here"/*_fuzz.cpp; do
    name="$(basename "$f" .cpp)"
    targets+=("${name%_fuzz}")
  done
fi
jobs="${JOBS:-$(nproc)}"

seeds="$build/fuzz-seeds"
"$here/make-seeds.sh" "$build" "$seeds"
# libcue's parser keeps a little memory it never frees when a sheet has errors; that is its
# own, not ours (see lsan.supp).
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
  local target="$1"
  local program="$build/fuzz/${target}_fuzz"
  local corpus="$build/fuzz-corpus/$target"
  local findings="$build/fuzz-findings/$target"
  local log="$build/fuzz-logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  if [ -d "$here/regressions/$target" ] &&
    ! "$program" -runs=0 "$here/regressions/$target" >"$log" 2>&1; then
    echo "fuzz: $target fails on a kept regression input:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
  if ! "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -artifact_prefix="$findings/" -print_final_stats=1 "$corpus" "$seeds/$target" \
    >"$log" 2>&1; then
    echo "fuzz: $target found a fault (input in $findings):" >&2
    tail -n 60 "$log" >&2
    return 1
  fi
  echo "fuzz: $target $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" |
    grep -o '[0-9]*$') runs in ${seconds} s, clean"
}

status=0
running=0
pids=()
for target in "${targets[@]}"; do
  run_one "$target" &
  pids+=($!)
  running=$((running + 1))
  if [ $running -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ $running -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
