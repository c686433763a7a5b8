#!/usr/bin/env bash
# The README's commands as a new player runs them, taken from the README's own text, in its
# order, on a fresh copy of the tree: the quick start builds the game alone, then the install
# into a home folder, the Debian package, the screenshots, the video example and the content
# builder's example. Each must succeed.
#   readme_test.sh SOURCE-DIR
# Not run: ./test.sh (the suite this test is part of), the "another system" block (the same build
# by hand) and what needs root (sudo apt install, sudo cmake --install): of those, the package
# file the apt line names must be there.
set -euo pipefail
source_dir="$(cd "$1" && pwd)"
readme="$source_dir/README.md"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
copy="$tmp/vemko"
mkdir -p "$copy" "$tmp/home"

# A fresh clone: the files git knows (and new ones it does not ignore), nothing built.
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 -I{} sh -c 'test -e "{}" && printf "%s\0" "{}"' | tar --null -T - -cf -) |
    tar -xf - -C "$copy"
else
  (cd "$source_dir" && tar --exclude='./build*' -cf - .) | tar -xf - -C "$copy"
fi

# The commands of the README's first fenced block after the heading named $1, one a line, with
# the comments after them taken off.
block() {
  awk -v heading="## $1" '
    $0 == heading { found = 1; next }
    found && /^## / { exit }
    found && /^```/ { if (inside) exit; inside = 1; next }
    inside { sub(/[ \t]+#.*$/, ""); if ($0 != "") print }
  ' "$readme"
}

# A command the README's text gives in backquotes, which must be there.
quoted() {
  grep -o "\`$1[^\`]*\`" "$readme" | head -n 1 | tr -d '`'
}

failed=0
# Runs the lines given on standard input in one shell in the copy (a cd holds for the lines
# after it), as a player in a home folder of the test's own.
run_lines() {
  local what="$1"
  local script="$tmp/$what.sh"
  { echo 'set -e'; cat; } >"$script"
  echo "--- $what:" >&2
  sed 's/^/    /' "$script" | tail -n +2 >&2
  if ! (cd "$copy" && HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/home/.config" \
    XDG_DATA_HOME="$tmp/home/.local/share" XDG_STATE_HOME="$tmp/home/.local/state" \
    SDL_AUDIODRIVER=dummy nice -n 10 bash "$script" >"$tmp/$what.out" 2>&1); then
    echo "the README's $what failed:" >&2
    tail -n 40 "$tmp/$what.out" >&2
    failed=1
    return 1
  fi
}

# Quick start: ./run.sh builds the game alone and starts it; with the --help the text gives it,
# it builds and shows the options instead of opening a window.
quick="$(block "Quick start")"
grep -qx './run.sh' <<<"$quick" || { echo "the quick start has no ./run.sh" >&2; exit 1; }
help="$(quoted './run.sh --help')"
[ "$help" = "./run.sh --help" ] || { echo "the README does not say ./run.sh --help" >&2; exit 1; }
run_lines quick-start <<<"$help" || exit 1
grep -q '^Usage: vemko ' "$tmp/quick-start.out" || {
  echo "./run.sh --help showed no usage" >&2
  exit 1
}

# Installing, as the README gives it: into ~/.local, and the package; the apt line needs root.
install="$(block "Installing")"
grep -v '^sudo ' <<<"$install" | run_lines installing || true
[ -x "$tmp/home/.local/bin/vemko" ] && [ -x "$tmp/home/.local/bin/vemko-tool" ] || {
  echo "cmake --install put no vemko and vemko-tool into ~/.local/bin" >&2
  failed=1
}
[ -f "$tmp/home/.local/share/man/man6/vemko.6.gz" ] || {
  echo "cmake --install put no manual into ~/.local/share/man" >&2
  failed=1
}
debs="$(sed -n 's|^sudo apt install ||p' <<<"$install")"
[ -n "$debs" ] || { echo "the README's Installing has no apt line" >&2; failed=1; }
for deb in $debs; do
  [ -f "$copy/build/${deb#./}" ] || {
    echo "cpack made no $deb, a file the README installs:" >&2
    ls "$copy/build"/*.deb >&2 || true
    failed=1
  }
done

# The installed game plays from the home folder, as the desktop entry starts it.
cat >"$tmp/home/ends.keys" <<'KEYS'
key Enter Enter Enter Esc Esc Enter
KEYS
(cd "$tmp/home" && HOME="$tmp/home" .local/bin/vemko --keys ends.keys >"$tmp/installed.out" 2>&1) || {
  echo "the game installed into ~/.local did not play from the home folder:" >&2
  cat "$tmp/installed.out" >&2
  failed=1
}

# The screenshots the README shows, made again as its first lines say: the same pictures.
shots="$(quoted 'build/vemko --keys docs/screenshots.keys --shots docs')"
if [ -z "$shots" ]; then
  echo "the README no longer says how its screenshots are made" >&2
  failed=1
else
  run_lines screenshots <<<"$shots" || true
  for shot in title menu village; do
    cmp -s "$copy/docs/$shot.png" "$source_dir/docs/$shot.png" || {
      echo "docs/$shot.png made again differs from the README's" >&2
      failed=1
    }
  done
fi

# The video example: a video with pictures and a WAV with sound.
block "Videos" | run_lines videos || true
frames="$(ffprobe -v error -select_streams v -count_packets -show_entries stream=nb_read_packets \
  -of default=nw=1:nk=1 "$copy/run.mp4" 2>/dev/null || echo 0)"
[ "${frames:-0}" -gt 70 ] || { echo "run.mp4 has ${frames:-no} frames" >&2; failed=1; }
[ "$(stat -c %s "$copy/run.wav" 2>/dev/null || echo 0)" -gt 44100 ] || {
  echo "run.wav holds no sound" >&2
  failed=1
}

# Making content: the builder's tree plays, in a window that is then closed (SIGTERM ends the
# game as closing its window does); the content it made lacks nothing.
content="$(block "Making content")"
grep -v '^build/vemko ' <<<"$content" | run_lines content-builder || true
play="$(grep '^build/vemko ' <<<"$content" || true)"
if [ -n "$play" ]; then
  [ -n "${DISPLAY:-}" ] || export SDL_VIDEODRIVER=dummy
  status=0
  (cd "$copy" && SDL_AUDIODRIVER=dummy HOME="$tmp/home" timeout --preserve-status -s TERM 3 bash -c "$play" \
    >"$tmp/content-play.out" 2>&1) || status=$?
  if [ "$status" -ne 143 ] || grep -q 'lacks' "$tmp/content-play.out"; then
    echo "the README's '$play' ended with status $status (143: closed by the test):" >&2
    cat "$tmp/content-play.out" >&2
    failed=1
  fi
fi

exit $failed
