#!/usr/bin/env bash
# The window as a desktop and a player see it, on a virtual X server of its own:
#  - its class (WM_CLASS) is the desktop entry's StartupWMClass, and it carries an icon
#    (_NET_WM_ICON, the hero at 64 x 64);
#  - F12's on-screen message is in the window (a grab of it differs from the game's frame where
#    the message sits) but neither in a screenshot taken while it shows (it is the same picture
#    as one taken before any message) nor in the video recorded while it shows;
#  - a start that fails on a bad settings line, with standard error not a terminal (as from the
#    desktop's menu), shows its line in a message box that waits for the player, and says it on
#    standard error too; a headless start shows no box.
# Usage: tests/host/window_messages_test.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "$1" && pwd)"
. "$root/bench/xvfb.sh"
work="$(mktemp -d)"
exit_folders+=("$work")
cd "$work"
fail() { echo "$*" >&2; [ -f err ] && cat err >&2; exit 1; }
# A command that fails where no check says why still names itself.
trap 'echo "window_messages_test.sh: line $LINENO failed: $BASH_COMMAND" >&2' ERR

"$build/vemko" --no-config --captures "$work/caps" --root "$build/game" \
  --scale 1 --video-out run.mp4 </dev/null >out 2>err &
pid=$!
exit_pids+=("$pid")
window="$(game_window "$pid")" || fail "vemko's window did not appear"

class="$(sed -n 's/^StartupWMClass=//p' "$root/packaging/vemko.desktop")"
[ -n "$class" ] || fail "the desktop entry names no StartupWMClass"
wm_class="$(xprop -id "$window" WM_CLASS)" || fail "xprop cannot read the window's class"
[ "$wm_class" = "WM_CLASS(STRING) = \"$class\", \"$class\"" ] || fail "the window's class: $wm_class"
# Read whole: a reader that stops early (head) may end xprop by SIGPIPE while it still writes the
# icon's picture, which pipefail then takes for a failure, with nothing said.
icon="$(xprop -id "$window" _NET_WM_ICON)" || fail "xprop cannot read the window's icon"
case "$icon" in
  *"Icon (64 x 64)"*) ;;
  *) fail "the window has no 64 x 64 icon: $(printf '%s\n' "$icon" | sed -n 1,2p)" ;;
esac

# The window's pixels, and a picture file's, as 320 x 240 grey bytes.
eval "$(xdotool getwindowgeometry --shell "$window")"
grab() {
  ffmpeg -loglevel error -y -f x11grab -video_size "${WIDTH}x${HEIGHT}" -i "$DISPLAY+$X,$Y" \
    -frames:v 1 -vf scale=320:240:flags=neighbor -f rawvideo -pix_fmt gray "$1"
}
grey() {
  ffmpeg -loglevel error -y "${@:3}" -i "$1" -frames:v 1 -vf scale=320:240:flags=neighbor \
    -f rawvideo -pix_fmt gray "$2"
}
# The mean difference of two grey pictures over the band the message takes, rows 200 to 235.
band_difference() {
  local f
  for f in "$1" "$2"; do
    [ "$(stat -c %s "$f")" = 76800 ] || fail "$f is no 320 x 240 picture ($(stat -c %s "$f") bytes)"
  done
  python3 -c '
import sys
a, b = (open(name, "rb").read() for name in sys.argv[1:3])
rows = range(200, 236)
print(round(sum(abs(a[y * 320 + x] - b[y * 320 + x]) for y in rows for x in range(320)) / (len(rows) * 320), 1))
' "$1" "$2"
}

# Past the start-up's message (no sound device on a virtual X server).
sleep 2.5
grab plain.grey
xdotool key F12
sleep 0.4
grab during.grey
xdotool key F12
sleep 0.4
# The run ends while the second message shows: the video's last frames are of that moment.
kill "$pid"
wait "$pid" 2>/dev/null || true

grep -qxF "vemko: screenshot saved as $work/caps/vemko-002.png" err || fail "no second screenshot"
window_difference="$(band_difference plain.grey during.grey)"
awk -v d="$window_difference" 'BEGIN { exit !(d > 20) }' ||
  fail "the window shows no message (difference $window_difference)"
cmp -s caps/vemko-001.png caps/vemko-002.png ||
  fail "the screenshot taken while the message showed differs from the one before it"
grey caps/vemko-002.png shot.grey
# The video's last frame: its frames come as the picture changes, so the last may be a while
# before its end.
ffmpeg -loglevel error -y -i run.mp4 -vf scale=320:240:flags=neighbor -f rawvideo -pix_fmt gray \
  frames.grey
tail -c 76800 frames.grey >last.grey
video_difference="$(band_difference shot.grey last.grey)"
awk -v d="$video_difference" 'BEGIN { exit !(d < 4) }' ||
  fail "the video shows the message (difference $video_difference)"

printf 'scale = banana\n' >bad.conf
unset VEMKO_NO_MESSAGE_BOX
line="vemko: bad.conf:1: --scale takes a whole number from 1 to 16, not 'banana'"
status=0
timeout 10 "$build/vemko" --config bad.conf --headless </dev/null 2>err || status=$?
[ "$status" = 2 ] && grep -qxF "$line" err || fail "a headless bad start: status $status"
"$build/vemko" --config bad.conf </dev/null 2>err &
pid=$!
exit_pids+=("$pid")
# SDL's box names no process: it is found by its title, the only window on this server now.
box="$(game_window "$pid" --name "^The Adventures of Vemko Brane Demo\$")" ||
  fail "no message box for the failed start"
kill -0 "$pid" 2>/dev/null || fail "the failed start did not wait for its box"
grep -qxF "$line" err || fail "the failed start's line is not on standard error"
xdotool key Return
status=0
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid" || status=$?
[ "$status" = 2 ] || fail "the failed start ended with status $status once its box closed"
echo "window messages: window $window_difference, video $video_difference; a failed start's box"
