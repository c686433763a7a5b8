#!/usr/bin/env bash
# Installs what the build needs on a Debian machine, then configures and builds into build/.
#   scripts/setup.sh           the game alone (what ./run.sh needs)
#   scripts/setup.sh --tests   the game, its tests and its benchmarks (what ./test.sh needs)
# Further arguments name extra Debian packages to install.
set -euo pipefail
cd "$(dirname "$0")/.."

with_tests=0
if [ "${1:-}" = "--tests" ]; then
  with_tests=1
  shift
fi

# libpulse-dev: the window tells PulseAudio from PipeWire's pipewire-pulse by asking the server.
# FFmpeg's libav*-dev: the video module (vemko-video.so), which the program loads for a video.
packages=(g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libsoxr-dev libcue-dev libsndfile1-dev libogg-dev
          libavcodec-dev libavformat-dev libswscale-dev libswresample-dev
          libavutil-dev libpulse-dev "$@")
# xdotool and GNU time for the window benchmarks; Emscripten, headless Chromium and Pillow for the
# browser build and its test; clang, its sanitizer runtimes and libFuzzer, and llvm's symbolizer
# for the checked builds; lintian for the Debian package; PulseAudio for the window's sound
# through a real sound server; ffmpeg's ffprobe and ffmpeg to read back the videos; GNOME's
# compositor (mutter, run headless) and a D-Bus session for the window under Wayland, and as the
# window manager that full screen on a virtual X server needs (the lock benchmark); x11-utils'
# xprop and xwininfo for the window's class, icon and size; node for the test of the page's sound
# worklet (Emscripten brings it too, but the test needs it by name); PipeWire, WirePlumber,
# pipewire-pulse, PipeWire's tools (pw-metadata) and its SPA plugins (the null sink, the resampler)
# for the window's sound through what a desktop runs; rtkit (with polkit) for the priorities a
# desktop gives an ordinary user's sound (the sound server benchmark).
test_packages=(libgtest-dev libbenchmark-dev clang-format xvfb xauth dpkg-dev file
               desktop-file-utils appstream groff-base xdotool time emscripten chromium python3-pil
               clang libclang-rt-14-dev llvm lintian pulseaudio pulseaudio-utils ffmpeg
               mutter dbus-daemon x11-utils nodejs
               pipewire pipewire-bin pipewire-pulse wireplumber libspa-0.2-modules rtkit)
# Firefox ESR and WebKitGTK's WebDriver (with its MiniBrowser) for the browser test's other two
# engines.
test_packages+=(firefox-esr webkit2gtk-driver)
[ $with_tests = 1 ] && packages+=("${test_packages[@]}")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}" >&2
  if [ "$(id -u)" -eq 0 ]; then
    sudo_cmd=()
  elif command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
    exit 1
  fi
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

configure=(-G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}")
targets=(--target vemko vemko-video vemko_content)
if [ $with_tests = 1 ]; then
  configure+=(-DVEMKO_TESTS=ON -DVEMKO_BENCHMARKS=ON -DVEMKO_WERROR="${VEMKO_WERROR:-OFF}")
  targets=()
fi
# Configure quietly, but show everything CMake said when it failed.
if ! log=$(cmake -S . -B build "${configure[@]}" 2>&1); then
  printf '%s\n' "$log" >&2
  exit 1
fi
cmake --build build "${targets[@]}"
