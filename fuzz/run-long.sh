#!/usr/bin/env bash
# Fuzzes for as long as asked: every target (or those named) for SECONDS each, in BUILD (default
# build-asan, the checked build that ./test.sh makes, configured and built here with clang). The
# corpus grows in BUILD/fuzz-corpus from run to run; what a run finds is in BUILD/fuzz-findings.
#   fuzz/run-long.sh SECONDS [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(dirname "$here")"
seconds="${1:?usage: fuzz/run-long.sh SECONDS [TARGET...]}"
shift
build="${BUILD:-$root/build-asan}"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DVEMKO_FUZZ=ON -DVEMKO_TESTS=ON \
  -DVEMKO_SANITIZE=address,undefined -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
exec "$here/run.sh" "$build" "$seconds" "$@"
