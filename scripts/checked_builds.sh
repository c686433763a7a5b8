#!/usr/bin/env bash
# The checked builds that ./test.sh runs after the ordinary one, each in a folder of its own and
# built with clang:
#   build-asan  every unit test under AddressSanitizer and UndefinedBehaviorSanitizer, and the
#               fuzz targets (same flags plus libFuzzer), each fuzzed for FUZZ_SECONDS (default
#               10) after replaying its kept regression inputs
#   build-tsan  the audio tests (the audio thread's hand-over) under ThreadSanitizer
# Any sanitizer report fails the run (-fno-sanitize-recover=all). Exits non-zero on any failure.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
fuzz_seconds="${FUZZ_SECONDS:-10}"

configure() {
  local folder="$1"
  shift
  local log
  if ! log=$(CC=clang CXX=clang++ cmake -S . -B "$folder" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEMKO_WERROR="${VEMKO_WERROR:-OFF}" "$@" 2>&1); then
    printf '%s\n' "$log" >&2
    return 1
  fi
}

# libcue keeps a little memory it never frees after a sheet it cannot parse: its own, not ours.
export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export ASAN_OPTIONS="detect_stack_use_after_return=1:strict_init_order=1"

with_display() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" "$@"
  else
    "$@"
  fi
}

status=0

echo "== address and undefined-behaviour sanitizers: unit tests and fuzz targets (build-asan)"
configure build-asan -DVEMKO_TESTS=ON -DVEMKO_FUZZ=ON -DVEMKO_SANITIZE=address,undefined
cmake --build build-asan
# Headless, with leak checks: the window's tests skip, as on any machine without a display...
(cd build-asan && env -u DISPLAY ./vemko_tests --gtest_brief=1) || status=1
# ... and run on their own with one, leak checks off: the X server's client libraries and the GL
# driver (unloaded at exit, so no report can even name it) keep memory of theirs until the end.
(cd build-asan && export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" &&
  with_display ./vemko_tests --gtest_brief=1 --gtest_filter='SdlHost*') || status=1
fuzz/run.sh build-asan "$fuzz_seconds" || status=1

echo "== thread sanitizer: the audio tests (build-tsan)"
configure build-tsan -DVEMKO_TESTS=ON -DVEMKO_SANITIZE=thread
cmake --build build-tsan --target vemko_audio_tests
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" build-tsan/vemko_audio_tests --gtest_brief=1 ||
  status=1

exit $status
