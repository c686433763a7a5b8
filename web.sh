#!/usr/bin/env bash
# Builds the game for the browser into build-web/: index.html, vemko.js and vemko.wasm, and the
# demo content and disc as file packages. The folder works from any static web server.
#   ./web.sh          build
#   ./web.sh serve    build, then serve build-web/ on localhost (PORT, default 8080)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here"

# The desktop build makes the demo content, turns the disc into a disc table and draws the icon.
# npm fetches the browser's resampler at build time; a machine without it gets Debian's.
if command -v npm >/dev/null 2>&1; then
  scripts/setup.sh emscripten >&2
else
  scripts/setup.sh emscripten npm >&2
fi
cmake --build build --target vemko-disc-table vemko-icon >&2

# Debian's Emscripten runs its JavaScript tools on node with Debian's node modules (acorn, ...),
# which a node from elsewhere does not look for by itself.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
if ! log=$(emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVEMKO_NATIVE_BUILD="$here/build" -DVEMKO_WERROR="${VEMKO_WERROR:-OFF}" 2>&1); then
  printf '%s\n' "$log" >&2
  exit 1
fi
cmake --build build-web >&2

if [ "${1:-}" = "serve" ]; then
  port="${PORT:-8080}"
  echo "Serving build-web/ at http://127.0.0.1:$port/ (Ctrl+C stops)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build-web
fi
