#!/usr/bin/env bash
# The sound server going away while the window plays: a PulseAudio of the test's own (a null sink,
# its runtime folder and home in a temporary folder, no system daemon touched) plays the CD's
# music for the window on a virtual X server, through SDL's pulseaudio driver, and the test ends
# that server (its own process, by its pid) while the music sounds. Then: one line on standard
# error says the sound went, the game keeps taking keys (xdotool: the pause menu, its quit item,
# the main menu's way out, the closing screen's key) and costs no more CPU while it waits than a
# game without sound, and the run ends by its closing screen with status 0, its trace, key record
# and WAV capture whole, the record holding the keys typed after the server went.
# Usage: tests/host/sound_server_gone_test.sh VEMKO GAME_DIR
#        (exit 77: a tool is missing or no sound server can start here; the test skips)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
vemko="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
game="$(cd "$2" && pwd)"
for tool in pulseaudio pactl xdotool Xvfb python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: no $tool (scripts/setup.sh --tests)"; exit 77; }
done

. "$root/bench/xvfb.sh"
work="$(mktemp -d)"
exit_folders+=("$work")
fail() {
  echo "$1" >&2
  [ -f "$work/vemko.err" ] && { echo "vemko said:" >&2; cat "$work/vemko.err" >&2; }
  exit 1
}
cd "$work"
python3 "$here/sound_server_check.py" make "$work"

sound_server_unavailable_status=77
. "$root/bench/sound_server.sh"
exit_pids+=("$pulse_pid")

SDL_AUDIODRIVER=pulseaudio "$vemko" --root "$game" --cd disc/tone.cue --scale 1 \
  --trace trace.txt --record keys.rec --audio-out audio.wav </dev/null 2>vemko.err &
vemko_pid=$!
exit_pids+=("$vemko_pid")
window="$(game_window "$vemko_pid")" || fail "vemko's window did not appear"
sleep 1
# The logo, the second picture, the title, then New Game: the CD's music plays.
xdotool key --delay 300 Return Return Return Return
for _ in $(seq 50); do [ -n "$(pactl list short sink-inputs 2>/dev/null)" ] && break; sleep 0.1; done
[ -n "$(pactl list short sink-inputs 2>/dev/null)" ] || fail "vemko plays nothing at the server"
sleep 1

kill "$pulse_pid"
wait "$pulse_pid" 2>/dev/null || true
for _ in $(seq 50); do [ -s vemko.err ] && break; sleep 0.1; done
sleep 0.5
kill -0 "$vemko_pid" 2>/dev/null || fail "vemko ended with the sound server"
if [ "$(wc -l <vemko.err)" != 1 ] || ! grep -q "^vemko: the sound device went away (.*); the game goes on silent$" vemko.err; then
  fail "expected one line saying the sound went away"
fi
cat vemko.err

# The pause menu waits for a key: a game that idles as before, no thread spinning for a lost
# device (100 ticks a second are one core busy).
xdotool key Escape
sleep 1
ticks() { awk '{ print $14 + $15 }' "/proc/$vemko_pid/stat"; }
before=$(ticks)
sleep 2
used=$(( $(ticks) - before ))
echo "CPU while the pause menu waits, with no sound: $used ticks in 2 s"
[ "$used" -le 20 ] || fail "vemko kept $used ticks of CPU busy in 2 s while waiting for a key"

# Quit (the pause menu's seventh item), leave the main menu, and the closing screen's key.
xdotool key --delay 150 Down Down Down Down Down Down Return
sleep 1.5
xdotool key --delay 300 Escape Escape
sleep 1.5
xdotool key Return
status=0
for _ in $(seq 100); do kill -0 "$vemko_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$vemko_pid" 2>/dev/null && fail "vemko did not end after the closing screen's key"
wait "$vemko_pid" || status=$?
[ "$status" = 0 ] || fail "vemko ended with status $status, not by its closing screen"
[ "$(wc -l <vemko.err)" = 1 ] || fail "more said than the one line"

python3 - <<'EOF'
import re, sys, wave
trace = open("trace.txt").read()
assert trace.endswith("\n"), "the trace does not end with a whole line"
for n, line in enumerate(trace.splitlines(), 1):
    assert re.fullmatch(r"(out |in  ).{7}|mscdex .*", line), f"trace line {n}: {line!r}"
record = open("keys.rec").read().splitlines()
keys = [line for line in record if line.startswith("key ")]
# Typed before the server went: four Enters; after: Esc, six Downs, Enter, Esc, Esc, Enter.
after = ["key Esc"] + ["key Down"] * 6 + ["key Enter", "key Esc", "key Esc", "key Enter"]
assert keys == ["key Enter"] * 4 + after, f"the key record holds {keys}"
size = len(open("audio.wav", "rb").read())
with wave.open("audio.wav") as w:
    assert (w.getnchannels(), w.getsampwidth(), w.getframerate()) == (2, 2, 44100)
    frames = w.getnframes()
assert 44 + 4 * frames == size, f"the WAV's header says {frames} frames in {size} bytes"
# The run lasted more than five seconds of sound, all of it captured.
assert frames > 5 * 44100, f"the WAV holds {frames} frames"
print(f"trace {len(trace.splitlines())} lines, {len(keys)} keys recorded, {frames} frames captured")
EOF
