#!/usr/bin/env bash
# The cases where the machine around the game fails, run on their own in a few seconds by
# ./test.sh after the ordinary tests: a full disk (/dev/full, and a file size limit that fills up
# part way), a folder that cannot be written, links that loop, names too long and a current folder
# removed, SIGINT, SIGTERM and SIGHUP sent to a headless run and to a window, a disc's file cut
# short while it plays, the sound server ended while a window plays (skipped where no PulseAudio
# can start). Usage: scripts/fault_injection.sh [BUILD_DIR] (default ./build, built with its
# tests). Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
cases='FaultInjectionTest\.|WholeRunTest\.PathsThatCannotBeUsed|KeyRecorderTest\.AWriteThatFails'
cases="$cases|DiscImageTest\.AFileCutShortDuringPlay|^sound_server_gone$"
cd "$build"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest -R "$cases" --output-on-failure -j"$(nproc)"
else
  ctest -R "$cases" --output-on-failure -j"$(nproc)"
fi
