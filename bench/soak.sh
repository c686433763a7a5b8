#!/usr/bin/env bash
# The long soak: a random key script of KEYS keys drawn from SEED (vemko-soak-keys), played
# headless over the built demo content RUNS times (default 2). Each run must end by itself with
# status 0 on the script's last key (its last two shots written), every run must give the same
# shots, and memory must not grow once the run has settled: the resident set (VmRSS, sampled
# every 50 ms) after the first minute, or after the first tenth of a shorter run, stays within
# 1 MiB of its peak before. Prints the time, the settled and the peak memory of each run.
# Usage: bench/soak.sh [KEYS [SEED [BUILD_DIR]]]   (default: 100000 1 build)
# RUNS=N plays it N times; KEEP=1 keeps the work folder (script, shots, RSS samples) afterwards.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
keys="${1:-100000}"
seed="${2:-1}"
build="$(cd "${3:-$here/../build}" && pwd)"
runs="${RUNS:-2}"
vemko="$build/vemko"
generator="$build/tools/vemko-soak-keys"
for f in "$vemko" "$generator"; do
  [ -x "$f" ] || { echo "no $f; build first" >&2; exit 1; }
done
[ -f "$build/game/Sprite.DAT" ] || { echo "no demo content in $build/game; build first" >&2; exit 1; }

work="$(mktemp -d)"
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
"$generator" "$keys" "$seed" "$work/soak.keys"
slack_kib=1024
failed=0

for run in $(seq "$runs"); do
  dir="$work/run$run"
  mkdir -p "$dir"
  start_ns=$(date +%s%N)
  "$vemko" --root "$build/game" --cd "$build/disc/vemko.cue" --keys "$work/soak.keys" \
    --shots "$dir/shots" </dev/null >"$dir/out" 2>"$dir/err" &
  pid=$!
  # Samples: milliseconds since the start, VmRSS in KiB.
  while rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null) && [ -n "$rss" ]; do
    echo "$(( ($(date +%s%N) - start_ns) / 1000000 )) $rss" >>"$dir/rss"
    sleep 0.05
  done
  status=0
  wait "$pid" || status=$?
  elapsed_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))
  touch "$dir/rss"
  read -r settled peak later samples < <(awk -v total="$elapsed_ms" '
    BEGIN { settle = total / 10; if (settle > 60000) settle = 60000 }
    { if ($1 <= settle) { if ($2 > before) before = $2 } else if ($2 > after) after = $2
      if ($2 > peak) peak = $2 }
    END { printf "%d %d %d %d\n", before, peak, after, NR }' "$dir/rss")
  printf 'run %d: status %d, %d keys in %d.%03d s, %d RSS samples, settled %d KiB, peak %d KiB\n' \
    "$run" "$status" "$keys" $((elapsed_ms / 1000)) $((elapsed_ms % 1000)) "$samples" \
    "$settled" "$peak"
  if [ "$status" -ne 0 ]; then
    echo "  the run failed:" >&2; cat "$dir/err" >&2; failed=1
  fi
  if [ ! -f "$dir/shots/world.png" ] || [ ! -f "$dir/shots/closing.png" ]; then
    echo "  the run ended before its last key (no final shots)" >&2; failed=1
  fi
  if [ "$samples" -ge 2 ] && [ "$later" -gt $((settled + slack_kib)) ]; then
    echo "  memory grew after settling: $settled KiB, then $later KiB" >&2; failed=1
  fi
  if [ "$run" -gt 1 ] && ! cmp -s "$work/run1/shots/world.png" "$dir/shots/world.png"; then
    echo "  the last map screen differs from run 1's" >&2; failed=1
  fi
done

[ "$failed" -eq 0 ] && echo "soak passed: $runs runs of $keys keys (seed $seed), the same shots each time"
exit "$failed"
