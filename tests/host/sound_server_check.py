#!/usr/bin/env python3
"""The sound server test's two halves that are not shell: the fixture it plays and what it
checks on the recording of the sink.

  sound_server_check.py make DIR [SECONDS [CONTENT]]
      writes DIR/game (a logo sample: 440 Hz recorded at 11025 Hz, 9256 samples, and the main
      menu; with CONTENT, a game folder, its pictures, maps and other menus beside them, so that
      New Game leads into the world and Esc to the pause menu, and no other sample) and
      DIR/disc (one track: a 1 kHz tone of SECONDS, 70 unless given, at half scale)
  sound_server_check.py check RECORDING REFERENCE STRETCH...
      RECORDING: raw 16-bit stereo 44100 Hz from the sink's monitor; REFERENCE: the same keys'
      --audio-out capture. Finds the logo and the music in each, compares pitch, length and
      level, and counts dropouts (runs of 8 or more silent frames) in the music, stretch by
      stretch (a dropout fails only if they come every 5 s or more often, or with
      VEMKO_GOALS=hold): each STRETCH is NAME@FROM_S+AT_LEAST_S (seconds into the recording, and how
      long it must be), the first from where the music starts, each up to the next one's start
      and the last to the recording's end. Prints the figures; exits 1 on a failure.
  sound_server_check.py key RECORDING KEY sound|silence
      types KEY (through a running xdotool) while RECORDING (raw, as above) grows, and prints the
      milliseconds from the key to the first frame of music at the sink, or to the music's end
      ("nan" when neither comes within a second)
"""
import array
import math
import os
import shutil
import subprocess
import sys
import time
import wave
from pathlib import Path

RATE = 44100
DSP_RATE = 1000000 / 90  # time constant 166
LOGO_SAMPLES = 9256
SILENT = 8               # at most this far from 0 (of 32767): silence, -72 dB
DROPOUT_FRAMES = 8
FAULT_EVERY_S = 5     # dropouts this often are the hand-over's fault, not a loaded machine's


def make(folder, seconds=70, content=None):
    root = Path(folder)
    if content:
        shutil.copytree(content, root / "game", ignore=shutil.ignore_patterns("*.WAV", "*.wav"))
    wavs = root / "game" / "data" / "wavs"
    menus = root / "game" / "data" / "menus"
    disc = root / "disc"
    for d in (wavs, menus, disc):
        d.mkdir(parents=True, exist_ok=True)
    # The game plays the file's bytes after its 44-byte header, less the last 700.
    body = bytes(128 + round(100 * math.sin(2 * math.pi * 440 * k / 11025))
                 for k in range(LOGO_SAMPLES))
    (wavs / "Quorlin.WAV").write_bytes(b"RIFF" + bytes(40) + body + bytes([128]) * 700)
    (menus / "menu.001").write_bytes(
        b"4\r\n10\r\n8\r\n12\r\n255\r\n7\r\n14\r\nNew\r\nLoad\r\nOptions\r\nQuit\r\n")
    with wave.open(str(disc / "tone.wav"), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = array.array("h")
        for f in range(seconds * RATE):
            v = round(16383.5 * math.sin(2 * math.pi * 1000 * f / RATE))
            frames.append(v)
            frames.append(v)
        w.writeframes(frames.tobytes())
    (disc / "tone.cue").write_text('FILE "tone.wav" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n')


def left_channel(samples):
    return samples[0::2]


def read_raw(path):
    samples = array.array("h")
    samples.frombytes(Path(path).read_bytes()[: (Path(path).stat().st_size // 4) * 4])
    if sys.byteorder != "little":
        samples.byteswap()
    return left_channel(samples)


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        assert w.getframerate() == RATE and w.getnchannels() == 2 and w.getsampwidth() == 2
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
    return left_channel(samples)


def segments(x, gap_s=0.2, loud=650):
    """Stretches of sound (above `loud`, 2 % of full scale) with less than gap_s between."""
    found = []
    gap = int(gap_s * RATE)
    start = last = None
    for i, v in enumerate(x):
        if abs(v) > loud:
            if start is None:
                start = i
            elif i - last > gap:
                found.append((start, last))
                start = i
            last = i
    if start is not None:
        found.append((start, last))
    return found


def pitch_hz(x, a, b):
    first = last = None
    n = 0
    for i in range(a + 1, b):
        if x[i - 1] < 0 <= x[i]:
            if first is None:
                first = i
            last = i
            n += 1
    return (n - 1) * RATE / (last - first) if n > 1 else 0.0


def rms(x, a, b):
    return math.sqrt(sum(float(v) * v for v in x[a:b]) / (b - a))


def dropouts(x, a, b):
    count = run = 0
    for v in x[a:b]:
        if -SILENT <= v <= SILENT:
            run += 1
            if run == DROPOUT_FRAMES:
                count += 1
        else:
            run = 0
    return count


def check(recording, reference, stretches):
    failures = []
    rec, ref = read_raw(recording), read_wav(reference)
    rec_parts, ref_parts = segments(rec), segments(ref)
    print(f"sound at the sink: {[(round(a / RATE, 3), round(b / RATE, 3)) for a, b in rec_parts]}")
    if len(rec_parts) < 2 or len(ref_parts) < 2:
        print("FAIL: the logo and the music are not both in the recording and the reference")
        return 1
    for name, (ra, rb), (fa, fb), hz in (
            ("logo", rec_parts[0], ref_parts[0], 440 * DSP_RATE / 11025),
            ("music", rec_parts[1], ref_parts[1], 1000.0)):
        inner = int(0.05 * RATE)
        p = pitch_hz(rec, ra + inner, rb - inner)
        level = rms(rec, ra + inner, rb - inner) / rms(ref, fa + inner, fb - inner)
        print(f"{name}: {p:.2f} Hz (expected {hz:.2f}), level {level:.4f} of the --audio-out "
              f"capture's, {(rb - ra) / RATE:.4f} s long")
        if abs(p - hz) > 0.002 * hz:
            failures.append(f"{name} pitch {p:.2f} Hz, not {hz:.2f} within 0.2 %")
        if abs(level - 1) > 0.02:
            failures.append(f"{name} level {level:.4f} of the capture's, not within 2 %")
    logo_s = (rec_parts[0][1] - rec_parts[0][0]) / RATE
    ref_logo_s = (ref_parts[0][1] - ref_parts[0][0]) / RATE
    # Within 1 %, as the --audio-out test has it: the sink's edges are a few frames softer.
    if abs(logo_s - ref_logo_s) > 0.01 * ref_logo_s:
        failures.append(f"logo {logo_s:.4f} s long, the capture's {ref_logo_s:.4f} s")

    music_a, music_b = rec_parts[1][0] + int(0.1 * RATE), len(rec) - int(0.5 * RATE)
    marks = []
    for stretch in stretches:
        name, rest = stretch.split("@")
        from_s, at_least_s = (float(v) for v in rest.split("+"))
        marks.append((name, max(music_a, min(music_b, int(from_s * RATE))), at_least_s))
    marks[0] = (marks[0][0], music_a, marks[0][2])
    total = 0
    for k, (name, a, at_least_s) in enumerate(marks):
        b = marks[k + 1][1] if k + 1 < len(marks) else music_b
        count = dropouts(rec, a, b)
        total += count
        print(f"music, {name}: {(b - a) / RATE:.1f} s with {count} dropouts")
        if b - a < at_least_s * RATE:
            failures.append(f"less than {at_least_s:g} s of music recorded {name}")
    # No dropout at all is a goal: how loaded the machine is decides it as much as the game does,
    # so the test suite says a miss and fails only on a dropout every 5 s or more often (the old
    # hand-over's fault gave one every few seconds); the benchmarks (VEMKO_GOALS=hold) fail on any.
    music_s = (music_b - music_a) / RATE
    if total and (os.environ.get("VEMKO_GOALS") == "hold" or total * FAULT_EVERY_S >= music_s):
        failures.append(f"{total} dropouts in {music_s:.1f} s of music")
    elif total:
        print(f"MISSED  goal: no dropout in the music: {total} in {music_s:.1f} s (not failed)")
    for f in failures:
        print("FAIL:", f)
    return 1 if failures else 0


def key_to_sink(recording, key, wanted):
    """What the sink hears after a key: the first loud frame (sound) or the first frame of a quiet
    run of 2 ms (silence; a 1 kHz tone at half scale crosses zero in under a frame). The time a
    frame reached the recording is when the file grew past it (watched every millisecond).

    The key goes through an xdotool started beforehand and reading its commands from a pipe: a
    new xdotool takes 4 ms or more to start and reach the X server before it types, on a loaded
    machine far more, which would be counted as the game's."""
    typist = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, text=True)
    time.sleep(0.3)
    start = os.stat(recording).st_size
    start -= start % 4
    t_key = time.monotonic()
    typist.stdin.write(f"key --delay 0 {key}\n")
    typist.stdin.flush()
    sizes = []
    while time.monotonic() - t_key < 1.0:
        sizes.append((time.monotonic(), os.stat(recording).st_size))
        time.sleep(0.001)
    typist.stdin.close()
    if typist.wait() != 0:
        raise SystemExit(f"xdotool could not type {key}")
    data = array.array("h")
    with open(recording, "rb") as f:
        f.seek(start)
        data.frombytes(f.read((sizes[-1][1] - start) // 4 * 4))
    x = left_channel(data)
    first = None
    if wanted == "sound":
        first = next((i for i, v in enumerate(x) if abs(v) > 650), None)
    else:
        run = 0
        for i, v in enumerate(x):
            run = run + 1 if abs(v) <= 650 else 0
            if run == int(0.002 * RATE):
                first = i - run + 1
                break
    if first is None:
        return "nan"
    byte = start + 4 * (first + 1)
    return f"{1000 * (next(t for t, size in sizes if size >= byte) - t_key):.1f}"


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], *(int(a) for a in sys.argv[3:4]), *sys.argv[4:5])
    elif sys.argv[1] == "key":
        print(key_to_sink(sys.argv[2], sys.argv[3], sys.argv[4]))
    else:
        sys.exit(check(sys.argv[2], sys.argv[3], sys.argv[4:]))
