#!/usr/bin/env bash
# Whole headless playthroughs of the demo content by the built program, from its start to its
# end: the soak script (vemko-soak-keys, seed 1) of 1 000, 10 000 and 100 000 keys, each run
# RUNS times (default 3). Prints the median wall time, the time per key and the peak resident set
# (getrusage's maxrss, through GNU time) of each length: the time must grow linearly with the
# keys. The peak grows by the key script itself, which is read whole before the game starts: the
# last column is the peak of the same script given to a run that ends at its first key (no sound
# card: the closing screen at once), so the difference is what the game itself holds.
# Usage: bench/playthrough.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
runs="${RUNS:-3}"
for f in "$build/vemko" "$build/tools/vemko-soak-keys"; do
  [ -x "$f" ] || { echo "no $f; build first" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "GNU time is needed (Debian package time)" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
echo "headless playthroughs, median of $runs runs each:"
printf '  %7s  %9s  %11s  %9s  %13s  %14s\n' keys wall "per key" "peak RSS" "script size" \
  "script alone"
for keys in 1000 10000 100000; do
  "$build/tools/vemko-soak-keys" "$keys" 1 "$work/$keys.keys"
  for run in $(seq "$runs"); do
    /usr/bin/time -o "$work/time" -f '%e %M' "$build/vemko" --root "$build/game" \
      --cd "$build/disc/vemko.cue" --keys "$work/$keys.keys" --shots "$work/shots" \
      </dev/null >/dev/null 2>"$work/err" || { echo "the $keys-key run failed:" >&2; cat "$work/err" >&2; exit 1; }
    cat "$work/time" >>"$work/$keys.times"
  done
  /usr/bin/time -o "$work/alone" -f '%M' "$build/vemko" --root "$build/game" --no-sound-card \
    --keys "$work/$keys.keys" --shots "$work/shots" </dev/null >/dev/null 2>&1 || true
  sort -n "$work/$keys.times" | awk -v keys="$keys" -v bytes="$(stat -c %s "$work/$keys.keys")" \
    -v alone="$(cat "$work/alone")" '
    { wall[NR] = $1; if ($2 > rss) rss = $2 }
    END { m = wall[int((NR + 1) / 2)]
          printf "  %7d  %7.2f s  %8.1f us  %6d KiB  %7d bytes  %10d KiB\n", keys, m,
                 m / keys * 1e6, rss, bytes, alone }'
done
