#!/usr/bin/env bash
# Builds everything (the game, its tests and benchmarks) and runs the whole test suite; exits
# non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh" --tests
# The browser build, and the build again so that its browser test is registered.
"$here/web.sh"
cmake "$here/build" >/dev/null
status=0
cd "$here/build"
# Without a terminal on a display, a start that fails would wait in a message box for a player.
export VEMKO_NO_MESSAGE_BOX=1
# The window's tests need a display: without one, they get a virtual X server of their own, which
# stays as it is between its clients (-noreset: one that reset itself as a test's window closed
# refused the next test's window on two cores).
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" ctest --output-on-failure -j"$(nproc)" || status=1
else
  ctest --output-on-failure -j"$(nproc)" || status=1
fi
# The machine failing around the game (a full disk, signals, ...) once more, on its own.
"$here/scripts/fault_injection.sh" "$here/build" || status=1
# The same tests under the sanitizers, and the fuzz targets for a few seconds each.
"$here/scripts/checked_builds.sh" || status=1
exit $status
