#!/usr/bin/env bash
# Builds the game if needed and starts it in a window with sound. Arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/setup.sh" >&2
exec "$here/build/vemko" "$@"
