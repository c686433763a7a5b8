#!/usr/bin/env bash
# Runs the browser test for an engine that plays through a sound server and may draw on an X
# display (Firefox, WebKitGTK): a virtual X server and a PulseAudio of the test's own (one null
# sink, its runtime folder and home in a temporary folder; no system daemon or player's server is
# touched), then browser_test.py with the arguments given, under the system's Python (Debian's
# Pillow), as CMake runs it for Chromium.
# Usage: tests/web/engine_session.sh --engine ENGINE --web BUILD_WEB --vemko VEMKO --root ROOT
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"

. "$root/bench/xvfb.sh"
work="$(mktemp -d)"
exit_folders+=("$work")
. "$root/bench/sound_server.sh"
exit_pids+=("$pulse_pid")
# The engines' own settings and caches go to the test's home, gone with it.
export XDG_CACHE_HOME="$work/cache"
status=0
/usr/bin/python3 "$here/browser_test.py" "$@" || status=$?
exit $status
