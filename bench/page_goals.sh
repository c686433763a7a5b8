#!/usr/bin/env bash
# The page's speed goals held: the browser test in each engine and the page test, with
# VEMKO_GOALS=hold, so that a first picture, a key's sound or a page's dropouts that miss their
# goal fail here. In the test suite the same figures are measured and said ("MISSED"), and fail
# nothing: they depend on how loaded the machine is as much as on the page. Run it on a machine
# at rest; each engine's test runs alone, one after the other.
# Usage: bench/page_goals.sh [BUILD_DIR [BUILD_WEB]]   (default: build and build-web)
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
web="$(cd "${2:-$here/../build-web}" && pwd)"
export VEMKO_GOALS=hold
status=0
arguments=(--web "$web" --vemko "$build/vemko" --root "$build/game")
run() {
  echo "== $*"
  "$@" || status=1
}
run /usr/bin/python3 "$here/../tests/web/browser_test.py" --engine chromium "${arguments[@]}"
for engine in firefox webkit; do
  run "$here/../tests/web/engine_session.sh" --engine "$engine" "${arguments[@]}"
done
run /usr/bin/python3 "$here/../tests/web/page_test.py" --web "$web"
[ "$status" = 0 ] && echo "every goal met" || echo "a goal missed or a check failed (above)"
exit $status
