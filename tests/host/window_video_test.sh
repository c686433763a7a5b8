#!/usr/bin/env bash
# F11 typed twice into the window, on a virtual X server of its own through the X test extension
# (xdotool): the first press starts a video in the captures folder and marks the window's
# title, the second ends it, with a line on standard error for each; ffprobe reads the file as
# one 4:3 video stream and one audio stream, about as long as the time between the presses.
# FFmpeg's libraries (the video module) are loaded at the first press, not before, and GLib never
# without them. A copy of the program without its module, given --video-out, says at the start and
# at F11 that there is no video module, writes nothing, and plays on.
# Usage: tests/host/window_video_test.sh BUILD_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
. "$here/../../bench/xvfb.sh"
work="$(mktemp -d)"
cd "$work"
"$build/vemko" --no-config --captures "$work/captures" --root "$build/game" --scale 2 </dev/null \
  >out 2>err &
pid=$!
exit_pids+=("$pid")
exit_folders+=("$work")
fail() { echo "$*" >&2; cat err >&2; exit 1; }

window="$(game_window "$pid")" || fail "vemko's window did not appear"
sleep 1
if grep -E 'libav|libsw|vemko-video|libglib' "/proc/$pid/maps" >/dev/null; then
  fail "the window loaded FFmpeg or GLib before a video was asked for"
fi
xdotool key F11
sleep 0.5
grep -q 'vemko-video.so' "/proc/$pid/maps" || fail "F11 did not load the video module"
case "$(xdotool getwindowname "$window")" in
  "[recording] "*) ;;
  *) fail "the title has no mark while recording: $(xdotool getwindowname "$window")" ;;
esac
sleep 1
xdotool key Return
sleep 1.5
xdotool key F11
sleep 0.5
case "$(xdotool getwindowname "$window")" in
  "[recording] "*) fail "the title keeps its mark after the recording" ;;
esac
kill "$pid"
wait "$pid" 2>/dev/null || true

video="$work/captures/vemko-001.mp4"
grep -qxF "vemko: recording a video into $video (F11 stops)" err || fail "no line for the start"
grep -qxF "vemko: video saved as $video" err || fail "no line for the end"
streams="$(ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$video")"
[ "$streams" = "$(printf 'video\naudio')" ] || fail "streams: $streams"
aspect="$(ffprobe -v error -select_streams v -show_entries stream=display_aspect_ratio -of csv=p=0 "$video")"
[ "$aspect" = "4:3" ] || fail "shown at $aspect"
seconds="$(ffprobe -v error -select_streams v -show_entries stream=duration -of csv=p=0 "$video")"
# 3 s between the presses, less what xdotool's own start took.
awk -v s="$seconds" 'BEGIN { exit !(s > 2.5 && s < 4.5) }' || fail "the video lasts $seconds s"
echo "window video: $seconds s"

mkdir "$work/bin"
cp "$build/vemko" "$work/bin/vemko"
"$work/bin/vemko" --no-config --captures "$work/none" --root "$build/game" --scale 2 \
  --video-out "$work/none.mp4" </dev/null >out 2>err &
pid=$!
exit_pids+=("$pid")
window="$(game_window "$pid")" || fail "the copy's window did not appear"
sleep 1
xdotool key F11
sleep 0.5
kill -0 "$pid" 2>/dev/null || fail "the copy without its module ended"
kill "$pid"
wait "$pid" 2>/dev/null || true
[ "$(grep -c '^vemko: there is no video module (' err)" = 2 ] ||
  fail "not one line at the start and one at F11 for the missing module"
[ ! -e "$work/none.mp4" ] && [ ! -e "$work/none" ] || fail "a video or its folder was made"
echo "window without its video module: said twice, played on"
