#!/usr/bin/env python3
"""The browser build in a real browser: serves build-web/ on localhost, opens the page in one
engine (headless Chromium, headless Firefox ESR or WebKitGTK's MiniBrowser) and drives it,
checking it against the headless host of the desktop build.

In every engine (page_checks.py, over each engine's driver):
  - a first visit shows the title picture within 2 s; the player's first key starts the sound,
    through Web Audio, and Enter shows the second picture; a key script in the page address
    gives the same shots as the same script headless
  - the music (a tone disc, compressed) is heard in the page's output at its pitch once its track
    has arrived; a second visit with no network starts the game from what the first kept, its
    music heard at its pitch; a new build on the server is what the next visit shows
  - the New Game key's music reaches the page's output within 100 ms (median of 3), starting
    without a dropout; in the world (a player gone straight on while the disc still came) the
    page keeps at most 100 ms of sound waiting and the pause menu's music-on key reaches the
    output within 100 ms (median of 3); no sound drops out in 20 s of music while the page's
    thread is busy 80 ms in every 100
What the engine's driver cannot do is said in the output, with the checks it leaves out. Every
time, speed and CPU figure above is a goal: a miss is said ("MISSED") and fails nothing here, and
fails under VEMKO_GOALS=hold (bench/page_goals.sh); what the page shows and plays fails either
way.

In Chromium, through DevTools, besides:
  - the first picture comes within 2 s of navigation (median of 5); over a 20 Mbit/s link with
    40 ms of latency within 5 s (median of 3; the aim is 2.5 s), and at most 1.5 MB before it
  - a page waiting for a key costs its renderer under 2 % of one core
  - a key typed before a wait is lost, as on the desktop
  - a browser without Web Audio plays silent and says so once
  - the picture keeps 4:3 inside a page of any size, enlarged as in the window
  - a missing content package gives the game's own behaviour on an empty folder
  - on a phone either way up, the touch pad's taps and a gamepad's buttons play the game
  - the music's tracks come one by one after the first picture, compressed, and the first is
    playable within 10 s over the 20 Mbit/s link (a figure: its time and the bytes before it)
  - a missing track file is said once, and the game plays on, silent there; a disc table of the
    older form (one raw file of the whole disc) still plays
  - the sound card's resampler (speexdsp's, in the page) plays a 440 Hz logo sample made at
    11025 Hz at the DSP's 11111 Hz: 440 x 11111 / 11025 Hz, for L / 11111 s, without clicks

Firefox and WebKit play through the sound server the environment names (engine_session.sh gives
each a PulseAudio of its own); WebKit draws on the X display it names.

usage: browser_test.py --web BUILD_WEB --vemko VEMKO --root GAME_ROOT
                       [--engine chromium|firefox|webkit] [--only GROUP ...]"""

import argparse
import array
import base64
import math
import os
import shutil
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium_driver  # noqa: E402
import firefox_driver  # noqa: E402
import webkit_driver  # noqa: E402
from page_checks import (  # noqa: E402
    Checks, DSP_RATE_HZ, RATE_TOLERANCE, SCRIPT, TONE_HZ, TONE_PLAYED_BYTES, act_and_settle,
    check_first_picture_and_keys, check_missing_track, check_second_visit, check_sound_in_time,
    check_whole_disc_table, disc_tracks, file_packager, headless_shots, open_page, page_address,
    page_folder, press_and_settle, rgb_of, run_script, run_script_at, same_shots, serve,
    sounding_span, upward_crossings, write_tone)


LINK = {"offline": False, "latency": 40, "downloadThroughput": 20e6 / 8,
        "uploadThroughput": 20e6 / 8}
NO_LINK = {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1}
# The benchmark's aim is 2.5 s (README); a loaded machine gets twice that.
SLOW_FIRST_PICTURE_MS = 5000

# What the page and each file it loaded cost on the link (bytes as sent, headers included), of
# those whose last byte came before the first picture.
BYTES_BEFORE_FIRST_PICTURE = """(function () {
  const first = window.vemkoPage.firstFrameMs;
  const page = performance.getEntriesByType("navigation")[0];
  const files = [["index.html", page.transferSize]];
  let bytes = page.transferSize;
  for (const entry of performance.getEntriesByType("resource")) {
    if (entry.responseEnd > first) continue;
    files.push([entry.name.split("/").pop(), entry.transferSize]);
    bytes += entry.transferSize;
  }
  return { bytes: bytes, files: files };
})()"""


# What crossed the link until a moment (ms since navigation start), as BYTES_BEFORE_FIRST_PICTURE.
BYTES_BEFORE = """(function (moment) {
  const page = performance.getEntriesByType("navigation")[0];
  let bytes = page.transferSize;
  for (const entry of performance.getEntriesByType("resource")) {
    if (entry.responseEnd <= moment) bytes += entry.transferSize;
  }
  return bytes;
})(%f)"""
SLOW_FIRST_TRACK_MS = 10000


def check_first_track_over_link(checks, browser, base, web):
    """A fresh load over the link as it is set: when the first track is playable (fetched and
    decoded), and what crossed the link until then; each track's bytes and time."""
    tracks = [name for name, _ in disc_tracks(web)]
    open_page(browser, page_address(base, link="track"))
    arrived = browser.wait_for("window.vemkoPage.discTracks[%r]" % tracks[0], 30)
    ms = arrived["ms"] if arrived else float("inf")
    bytes_before = browser.evaluate(BYTES_BEFORE % ms) if arrived else 0
    every = browser.wait_for("['arrived', 'missing'].includes(window.vemkoPage.discState) &&"
                             " window.vemkoPage.discTracks", 60) or {}
    print("over 20 Mbit/s and 40 ms: the first track (%s) playable at %.0f ms, %s bytes across the"
          " link by then" % (tracks[0], ms, bytes_before))
    print("  tracks in order: " + ", ".join("%s %d bytes at %.0f ms" % (
        name, every[name]["bytes"], every[name]["ms"]) for name in tracks if name in every))
    checks.check(ms < float("inf"), "over 20 Mbit/s and 40 ms the first track becomes playable")
    checks.goal(None, "link-track", ms < SLOW_FIRST_TRACK_MS,
                "... within %.0f s" % (SLOW_FIRST_TRACK_MS / 1000), "%.0f ms" % ms)
    checks.check(list(every) == tracks,
                 "the tracks arrive one after the other in the order of the disc", repr(every))
    return ms


def tap(browser, selector, hold_s=0.05):
    """A finger on the centre of the page's element, for hold_s."""
    x, y = browser.evaluate("(function () {"
                            " const r = document.querySelector(%r).getBoundingClientRect();"
                            " return [r.x + r.width / 2, r.y + r.height / 2]; })()" % selector)
    browser.send("Input.dispatchTouchEvent", {"type": "touchStart",
                                              "touchPoints": [{"x": x, "y": y}]})
    time.sleep(hold_s)
    browser.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


# A gamepad with the standard mapping, as the Gamepad API gives it, whose buttons the test sets:
# window.testPad.buttons[N].pressed.
FAKE_PAD = """(function () {
  const pad = { index: 0, connected: true, mapping: "standard", axes: [0, 0, 0, 0],
                buttons: Array.from({ length: 17 }, function () { return { pressed: false }; }) };
  window.testPad = pad;
  navigator.getGamepads = function () { return [pad]; };
  window.addEventListener("load", function () {
    setTimeout(function () { window.dispatchEvent(new Event("gamepadconnected")); }, 0);
  });
})();"""


def press_pad(browser, button, hold_s=0.1):
    browser.evaluate("window.testPad.buttons[%d].pressed = true" % button)
    time.sleep(hold_s)
    browser.evaluate("window.testPad.buttons[%d].pressed = false" % button)


def check_volume(checks, browser, base):
    """The volume keys, with the page's sound running: Alt+Minus lowers, Alt+M mutes, each
    shown, the gain node following in a ramp, the game not given the key; the next visit keeps
    the volume."""
    def alt_key(code, key):
        for kind in ("keyDown", "keyUp"):
            browser.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                    "modifiers": 1})
    open_page(browser, page_address(base, volume="1"))
    # The player's first key starts the page's sound.
    shown = press_and_settle(browser, browser.evaluate("window.vemkoPage.readFrame()"), "Enter")
    start = browser.evaluate("window.vemkoVolume.state()")
    alt_key("Minus", "-")
    alt_key("Minus", "-")
    time.sleep(0.3)
    lowered = browser.evaluate("window.vemkoVolume.state()")
    # Wherever the page shows the player's messages: the text the page shows.
    said = browser.evaluate("document.body.innerText")
    checks.check(start["percent"] == 100 and lowered["percent"] == 80 and
                 abs(lowered["nodeGain"] - 0.512) < 0.005 and "Volume 80%" in said,
                 "Alt+Minus twice lowers the page's volume to 80 %, its gain to 0.512, and says so",
                 "%r, %r, %r" % (start, lowered, said))
    alt_key("KeyM", "m")
    time.sleep(0.3)
    muted = browser.evaluate("window.vemkoVolume.state()")
    button = browser.evaluate("document.getElementById('mute').textContent")
    checks.check(muted["muted"] and muted["nodeGain"] == 0 and button == "Unmute",
                 "Alt+M mutes the page", "%r, %r" % (muted, button))
    frame = browser.evaluate("window.vemkoPage.readFrame()")
    checks.check(frame["rgba"] == shown["rgba"] and
                 browser.evaluate("window.vemkoPage.messages.length") == 0,
                 "the volume keys never reach the game")
    open_page(browser, page_address(base, volume="again"))
    kept = browser.evaluate("window.vemkoVolume.state()")
    checks.check(kept["percent"] == 80 and kept["muted"],
                 "the next visit keeps the volume and the mute", repr(kept))
    browser.evaluate("localStorage.removeItem('vemko.volume')")


def check_touch_and_pad(checks, browser, base, expected):
    """On a phone held sideways and upright: the touch pad shows, the page does not scroll, and
    taps on Enter and the pad's right arrow take the game from the title to the world and move
    the hero; a gamepad's A and D-pad do the same."""
    browser.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    for width, height in ((844, 390), (390, 844)):
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
        open_page(browser, page_address(base, phone="%dx%d" % (width, height)))
        shown = browser.evaluate("getComputedStyle(document.getElementById('touch')).display")
        size = browser.evaluate("[document.documentElement.scrollWidth,"
                                " document.documentElement.scrollHeight, innerWidth, innerHeight]")
        layout = browser.evaluate("window.vemkoPage.layout")
        checks.check(shown == "block" and size == [width, height, width, height] and
                     abs(layout["width"] * 3 - layout["height"] * 4) <= 4,
                     "a %dx%d phone shows the touch pad and the 4:3 picture without scrolling"
                     % (width, height), "%r, %r, %r" % (shown, size, layout))
        frame = browser.evaluate("window.vemkoPage.readFrame()")
        for name in ("second", "third", "menu", "world"):
            frame = act_and_settle(browser, frame, lambda: tap(browser, "#touch .enter"))
        checks.check(rgb_of(frame) == expected["world"],
                     "%dx%d: four taps on Enter take the game from the title to the world"
                     % (width, height))
        frame = act_and_settle(browser, frame, lambda: tap(browser, "#touch .right"))
        checks.check(rgb_of(frame) == expected["step"],
                     "%dx%d: a tap on the pad's right arrow moves the hero a step"
                     % (width, height))
    browser.send("Emulation.setTouchEmulationEnabled", {"enabled": False})
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": 960, "height": 720, "deviceScaleFactor": 1, "mobile": False})
    open_page(browser, page_address(base, desk="1"))
    shown = browser.evaluate("getComputedStyle(document.getElementById('touch')).display")
    checks.check(shown == "none", "without a touch screen the page shows no touch pad", shown)

    script = browser.send("Page.addScriptToEvaluateOnNewDocument", {"source": FAKE_PAD})
    try:
        open_page(browser, page_address(base, pad="1"))
        frame = browser.evaluate("window.vemkoPage.readFrame()")
        for button in (0, 9, 0, 0):  # A, Start, A, A
            frame = act_and_settle(browser, frame, lambda: press_pad(browser, button))
        checks.check(rgb_of(frame) == expected["world"],
                     "a gamepad's A and Start take the game from the title to the world")
        frame = act_and_settle(browser, frame, lambda: press_pad(browser, 15))
        checks.check(rgb_of(frame) == expected["step"],
                     "a press of the gamepad's D-pad right moves the hero a step")
    finally:
        browser.send("Page.removeScriptToEvaluateOnNewDocument",
                     {"identifier": script["identifier"]})


# The tone disc's music: 441 Hz, a whole number of samples (100) a period, on both channels.
def renderer_cpu_s(browser_pid):
    """User and system CPU seconds of each renderer process under the browser."""
    tick_hz = os.sysconf("SC_CLK_TCK")
    result = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            # Chromium rewrites its processes' titles, arguments and all, as one string.
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmdline = f.read()
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if b"--type=renderer" in cmdline and is_descendant(int(pid), browser_pid):
            result[int(pid)] = (int(fields[11]) + int(fields[12])) / tick_hz
    return result


def is_descendant(pid, ancestor):
    while pid > 1:
        if pid == ancestor:
            return True
        try:
            with open("/proc/%d/stat" % pid) as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            return False
    return False

def check_resampled_tone(checks, browser, base):
    """The logo sound as the page's mixer rendered it, headless-scripted and kept by the page."""
    finished, _ = run_script_at(browser, page_address(base, keys="wait 3\n", sound="keep"))
    raw = base64.b64decode(browser.evaluate("window.vemkoPage.keptSound()") or "")
    stereo = array.array("h")
    stereo.frombytes(raw[:len(raw) // 4 * 4])
    if sys.byteorder != "little":
        stereo.byteswap()
    left = stereo[0::2]
    print("kept sound: %d frames (%.2f s)" % (len(left), len(left) / 44100))
    peak = max((abs(v) for v in left), default=0)
    span = sounding_span(left, peak * 0.05) if peak > 0 else None
    checks.check(bool(finished) and span is not None,
                 "the page keeps the mixer's sound of a scripted run (sound=keep)",
                 "%r, peak %d" % (finished, peak))
    # The transfer ended with its tail and let its resampler go.
    live = browser.evaluate("window.vemkoPage.resamplersLive()")
    checks.check(live == 0, "the finished transfer's resampler is gone from the page",
                 "%r left" % live)
    if span is None:
        return
    want_s = TONE_PLAYED_BYTES / DSP_RATE_HZ
    got_s = (span[1] - span[0] + 1) / 44100
    print("logo tone: sounds for %.4f s, L / %.1f Hz is %.4f s" % (got_s, DSP_RATE_HZ, want_s))
    checks.check(abs(got_s - want_s) <= RATE_TOLERANCE * want_s,
                 "the logo tone sounds for L / 11111 s (within 0.25 %)",
                 "%.4f s, want %.4f s" % (got_s, want_s))

    # The steady part: 20 ms in from each end, past the filter's edges.
    first, last = span[0] + 882, span[1] - 882
    crossings = upward_crossings(left, first, last)
    want_hz = TONE_HZ * DSP_RATE_HZ / 11025
    got_hz = ((len(crossings) - 1) * 44100 / (crossings[-1] - crossings[0])
              if len(crossings) > 1 else 0.0)
    print("logo tone: %.2f Hz, 440 x %.1f / 11025 is %.2f Hz" % (got_hz, DSP_RATE_HZ, want_hz))
    checks.check(abs(got_hz - want_hz) <= RATE_TOLERANCE * want_hz,
                 "the logo tone comes out at 440 x 11111 / 11025 Hz (within 0.25 %)",
                 "%.2f Hz, want %.2f Hz" % (got_hz, want_hz))

    # A sine moves by at most its amplitude times 2 pi f / 44100 from one sample to the next; a
    # resampler that lost its state between two blocks would jump further at the block's edge.
    amplitude = max(abs(v) for v in left[first:last])
    slope_limit = amplitude * 2 * math.pi * want_hz / 44100
    worst = max(abs(left[i + 1] - left[i]) for i in range(first, last))
    print("logo tone: largest step %d, a sine of amplitude %d moves at most %.1f"
          % (worst, amplitude, slope_limit))
    checks.check(worst <= 1.1 * slope_limit + 2,
                 "the logo tone is smooth across the mixer's blocks (no clicks)",
                 "a step of %d where a sine of amplitude %d moves at most %.1f"
                 % (worst, amplitude, slope_limit))


def renderer_cpu_percent_while(browser, address, seconds):
    """The busiest renderer's CPU, in % of one core, over `seconds` from shortly after the first
    picture of a live page: the logo picture waits for a key while its sound plays."""
    open_page(browser, address)
    time.sleep(0.3)
    before = renderer_cpu_s(browser.process.pid)
    start = time.monotonic()
    time.sleep(seconds)
    after = renderer_cpu_s(browser.process.pid)
    used = max((after[p] - before.get(p, after[p]) for p in after), default=0.0)
    return 100.0 * used / (time.monotonic() - start)


ENGINES = {"chromium": chromium_driver, "firefox": firefox_driver, "webkit": webkit_driver}
# What the checks that need an engine's extra abilities are, by the ability.
NEEDS = {"touch": "the touch pad's taps on a phone, either way up"}
# What check_chromium_only checks, for the other engines' output.
CHROMIUM_ALONE = ("the first picture and the first track over an emulated link, the renderer's"
                  " CPU, a key typed before a wait, the picture's layout in pages of other sizes,"
                  " the page without Web Audio or without its content, the touch pad and a"
                  " gamepad, the sound card's resampler, a missing track, a whole-disc table")


def check_chromium_only(checks, engine, args, work, expected, quiet_root):
    """The checks that need DevTools itself: an emulated link, phone and touch screen, the
    renderer's CPU, the page without Web Audio, the sound card's resampler, the disc's odd cases.
    """
    empty_root = os.path.join(work, "empty")
    os.makedirs(empty_root)
    expected_empty = headless_shots(args.vemko, empty_root, SCRIPT,
                                    os.path.join(work, "headless-empty"))
    # The page without its game content: everything else as built.
    bare = os.path.join(work, "bare")
    page_folder(args.web, bare)
    # The page with a game whose logo sound is a tone.
    tone_root = os.path.join(work, "tone-game")
    shutil.copytree(args.root, tone_root, ignore=shutil.ignore_patterns(".built"))
    write_tone(os.path.join(tone_root, "data", "wavs", "Quorlin.WAV"))
    tone_page = os.path.join(work, "tone-page")
    page_folder(args.web, tone_page, tone_root, file_packager())
    # ... the same without the resampler's files,
    deaf_page = os.path.join(work, "deaf-page")
    page_folder(args.web, deaf_page, tone_root, file_packager(), resampler=False)
    # ... and the pages whose logo picture's cost is measured: without the disc's tracks, whose
    # fetching and decoding after the first picture would be measured instead.
    tone_only_page = os.path.join(work, "tone-only-page")
    page_folder(args.web, tone_only_page, tone_root, file_packager(), disc=False)
    quiet_page = os.path.join(work, "quiet-page")
    page_folder(args.web, quiet_page, quiet_root, file_packager(), disc=False)
    browser = None
    try:
        browser = engine.Browser(width=960, height=720)
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 960, "height": 720, "deviceScaleFactor": 1, "mobile": False})
        with serve(args.web) as base:
            # The first picture over a player's link, fresh loads: its time and the bytes that
            # crossed the link before it (as sent: gzipped where the server has the file so).
            browser.send("Network.enable")
            browser.send("Network.setCacheDisabled", {"cacheDisabled": True})
            browser.send("Network.setBypassServiceWorker", {"bypass": True})
            browser.send("Network.emulateNetworkConditions", LINK)
            slow = []
            for run in range(3):
                ms = open_page(browser, page_address(base, link=str(run)))
                slow.append((ms or float("inf"), browser.evaluate(BYTES_BEFORE_FIRST_PICTURE)))
            check_first_track_over_link(checks, browser, base, args.web)
            browser.send("Network.emulateNetworkConditions", NO_LINK)
            slow_ms = statistics.median(ms for ms, _ in slow)
            most_bytes = max(sent["bytes"] for _, sent in slow)
            print("over 20 Mbit/s and 40 ms: first picture %s ms, median %.0f ms; %s bytes before"
                  " it" % (", ".join("%.0f" % ms for ms, _ in slow), slow_ms,
                           ", ".join(str(sent["bytes"]) for _, sent in slow)))
            print("  " + ", ".join("%s %d" % tuple(item) for item in slow[-1][1]["files"]))
            checks.check(slow_ms < float("inf"), "over 20 Mbit/s and 40 ms the first picture"
                         " comes, every time of 3")
            checks.goal(None, "link-picture", slow_ms < SLOW_FIRST_PICTURE_MS,
                        "... within %.1f s (median of 3)" % (SLOW_FIRST_PICTURE_MS / 1000),
                        "%.0f ms" % slow_ms)
            checks.check(most_bytes <= 1500000,
                         "at most 1.5 MB cross the link before the first picture",
                         "%d bytes" % most_bytes)

            # The first picture, from navigation start, five fresh loads.
            times_ms = []
            for run in range(5):
                browser.send("Network.enable")
                browser.send("Network.setCacheDisabled", {"cacheDisabled": True})
                # A fresh load: not from what the service worker kept of the load before.
                browser.send("Network.setBypassServiceWorker", {"bypass": True})
                ms = open_page(browser, page_address(base, run=str(run)))
                if ms:
                    times_ms.append(ms)
            median_ms = statistics.median(times_ms) if len(times_ms) == 5 else float("inf")
            print("first picture after navigation start: %s ms, median %.0f ms"
                  % (", ".join("%.0f" % t for t in times_ms), median_ms))
            checks.check(median_ms < float("inf"), "the first picture comes, every time of 5")
            checks.goal(None, "fresh-picture", median_ms < 2000,
                        "... within 2 s (median of 5)", "%.0f ms" % median_ms)

            # Waiting for a key at the title picture.
            # (Within the idle timer's 30 s, after the load's own work, the disc's coming
            # included, has settled.)
            browser.wait_for("['arrived', 'missing'].includes(window.vemkoPage.discState)", 20)
            time.sleep(3.0)
            before = renderer_cpu_s(browser.process.pid)
            start = time.monotonic()
            time.sleep(10.0)
            after = renderer_cpu_s(browser.process.pid)
            elapsed = time.monotonic() - start
            used = max((after[p] - before.get(p, after[p]) for p in after), default=0.0)
            percent = 100.0 * used / elapsed
            print("renderer CPU while the page waits for a key: %.2f %% of one core" % percent)
            checks.check(bool(after), "the renderer's CPU is measured while the page waits")
            checks.goal(None, "waiting-cpu", bool(after) and percent < 2.0,
                        "waiting for a key costs under 2 % of one core", "%.2f %%" % percent)

            title = browser.evaluate("window.vemkoPage.readFrame()")
            checks.check(title is not None and rgb_of(title) == expected["title"],
                         "the live page shows the title picture")
            checks.check(browser.evaluate("window.vemkoPage.audioState()") == "not started",
                         "no sound before the player's first key")
            # The player's key: the next picture, and sound through Web Audio from then on.
            second = press_and_settle(browser, title, "Enter")
            checks.check(second is not None and rgb_of(second) == expected["second"],
                         "Enter on the page shows the second picture")
            time.sleep(1.0)
            state = browser.evaluate("window.vemkoPage.audioState()")
            blocks = browser.evaluate("window.vemkoPage.soundBlocks")
            checks.check(state == "running" and blocks > 0,
                         "the first key starts Web Audio and the mixer's sound plays",
                         "%s, %d blocks" % (state, blocks))

            # Two keys at once: the first leaves the picture, the second comes before the next
            # picture's wait, which throws it away as the desktop's does.
            browser.evaluate("""(function () {
                for (let i = 0; i < 2; ++i)
                  window.dispatchEvent(new KeyboardEvent("keydown", {key: "Enter"}));
            })()""")
            browser.wait_for("window.vemkoPage.readFrame().rgba !== %r" % second["rgba"], 10)
            time.sleep(0.5)
            shown = browser.evaluate("window.vemkoPage.readFrame()")
            checks.check(rgb_of(shown) == expected["third"],
                         "a key typed before a wait is lost: two keys show only the next picture")

            # The picture keeps 4:3 inside the page, enlarged by a whole factor first.
            for width, height, rect, factor in ((800, 400, (133, 0, 533, 400), 1),
                                                (640, 960, (0, 240, 640, 480), 2),
                                                (1280, 960, (0, 0, 1280, 960), 4)):
                browser.send("Emulation.setDeviceMetricsOverride",
                             {"width": width, "height": height, "deviceScaleFactor": 1,
                              "mobile": False})
                layout = browser.wait_for(
                    "(function () { const l = window.vemkoPage.layout;"
                    " return l && l.canvasWidth === %d && l.canvasHeight === %d ? l : null; })()"
                    % (width, height), 10)
                got = (layout["x"], layout["y"], layout["width"], layout["height"]) if layout else None
                checks.check(got == rect and layout["factor"] == factor,
                             "a %dx%d page shows the picture at %r, enlarged %d times first"
                             % (width, height, rect, factor), repr(layout))
            browser.send("Emulation.setDeviceMetricsOverride",
                         {"width": 960, "height": 720, "deviceScaleFactor": 1, "mobile": False})

            check_touch_and_pad(checks, browser, base, expected)
            check_volume(checks, browser, base)

        with serve(bare) as base:
            finished, shots = run_script(browser, base, SCRIPT)
            messages = browser.evaluate("window.vemkoPage.messages")
            checks.check(any("vemko-game.data" in m for m in messages or []),
                         "a missing content package is said once in the page", repr(messages))
            checks.check(bool(finished) and finished["status"] == 2,
                         "without its content the game runs as on an empty folder", repr(finished))
            same_shots(checks, "no content", shots, expected_empty)

            # A browser without Web Audio: silent, said once, and the game goes on.
            browser.send("Page.addScriptToEvaluateOnNewDocument", {
                "source": "delete window.AudioContext; delete window.webkitAudioContext;"})
            with serve(args.web) as base:
                open_page(browser, page_address(base, audio="none"))
                frame = browser.evaluate("window.vemkoPage.readFrame()")
                frame = press_and_settle(browser, frame, "Enter")
                press_and_settle(browser, frame, "Enter")
                messages = browser.evaluate("window.vemkoPage.messages") or []
                said = [m for m in messages if "no Web Audio" in m]
                checks.check(len(said) == 1 and frame is not None and
                             rgb_of(frame) == expected["second"],
                             "without Web Audio the game plays silent and the page says so once",
                             repr(messages))
        with serve(tone_page) as base:
            check_resampled_tone(checks, browser, base)
        with serve(tone_only_page) as base:
            # The sound card's cost in the page: what the logo picture's wait costs while its
            # sound is resampled and mixed, beside the same wait with no sound (a figure).
            playing = renderer_cpu_percent_while(browser, page_address(base, live="tone"), 2.0)
        with serve(deaf_page) as base:
            # Without its resampler the card plays nothing, the page says so and the game goes on.
            address = page_address(base, keys="wait 3\n", sound="keep")
            finished, _ = run_script_at(browser, address)
            messages = browser.evaluate("window.vemkoPage.messages") or []
            said = [m for m in messages if "resampler cannot be loaded" in m]
            frames = browser.evaluate("window.vemkoPage.keptFrames")
            raw = base64.b64decode(browser.evaluate("window.vemkoPage.keptSound()") or "")
            checks.check(bool(finished) and finished["status"] == 2 and len(said) == 1 and
                         frames > 0 and not raw.strip(b"\0"),
                         "without its resampler the page plays silent, says so once, and the"
                         " game runs", "%r, %r" % (finished, messages))
        with serve(quiet_page) as base:
            quiet = renderer_cpu_percent_while(browser, page_address(base, live="quiet"), 2.0)
        print("renderer CPU at the logo picture: %.1f %% of one core while its sound plays,"
              " %.1f %% without it" % (playing, quiet))
        browser.close()
        browser = None
        check_missing_track(checks, engine, args.web, work, expected)
        check_whole_disc_table(checks, engine, args.web, work, expected, args.vemko,
                               os.path.join(os.path.dirname(os.path.abspath(args.root)), "disc",
                                            "vemko.cue"))
    finally:
        if browser:
            browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--vemko", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--engine", choices=sorted(ENGINES), default="chromium")
    # To look into one group again and again: its function's name (check_sound_in_time, ...).
    parser.add_argument("--only", action="append", metavar="GROUP")
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.web, "index.html")):
        print("no browser build in %s (./web.sh makes it)" % args.web)
        return 1
    engine = ENGINES[args.engine]
    if not engine.available():
        print("no %s (scripts/setup.sh --tests installs it)" % engine.Browser.name)
        return 1
    print("engine: %s" % engine.Browser.name)
    for ability, why in engine.Browser.lacks.items():
        print("not checked in %s: %s (%s)" % (engine.Browser.name, NEEDS[ability], why))
    if args.engine != "chromium":
        print("checked in Chromium alone (through DevTools): %s" % CHROMIUM_ALONE)

    checks = Checks()
    work = tempfile.mkdtemp(prefix="vemko-browser-test-")
    try:
        expected = headless_shots(args.vemko, args.root, SCRIPT, os.path.join(work, "headless"))
        # A game whose logo sound is too short to play: its menu is quiet until New Game.
        quiet_root = os.path.join(work, "quiet-game")
        shutil.copytree(args.root, quiet_root, ignore=shutil.ignore_patterns(".built"))
        write_tone(os.path.join(quiet_root, "data", "wavs", "Quorlin.WAV"), 0)

        # Each group is given the folder it makes its pages in: a new one for every attempt, so
        # that a second go does not meet what the first left behind.
        groups = [(check_first_picture_and_keys, lambda folder: (args.web, expected))]
        if args.engine == "chromium":
            groups.append((check_chromium_only,
                           lambda folder: (args, folder, expected, quiet_root)))
        groups += [(check_second_visit, lambda folder: (args.web, folder, expected)),
                   (check_sound_in_time, lambda folder: (args.web, folder, quiet_root))]
        # A browser that stops answering fails its group of checks; the next group has a browser
        # of its own.
        for group, arguments_in in groups:
            if args.only and group.__name__ not in args.only:
                continue
            # A browser that stopped answering altogether (Firefox, once in many runs on a
            # loaded machine, for a minute) gets one more go with a new browser: what the first
            # counted is set aside, and its error said. A group that fails otherwise, or twice,
            # fails.
            for attempt in (1, 2):
                before = checks.counts()
                folder = os.path.join(work, "%s-%d" % (group.__name__, attempt))
                os.makedirs(folder)
                try:
                    group(checks, engine, *arguments_in(folder))
                    break
                except TimeoutError as error:
                    if attempt == 1:
                        checks.restore(before)
                        print("the browser stopped answering in %s (%s); once more, with a new"
                              " browser:" % (group.__name__, error))
                        continue
                    checks.check(False, "%s ran to its end" % group.__name__,
                                 "%s: %s" % (type(error).__name__, error))
                except (RuntimeError, OSError) as error:
                    checks.check(False, "%s ran to its end" % group.__name__,
                                 "%s: %s" % (type(error).__name__, error))
                    break
    finally:
        shutil.rmtree(work, ignore_errors=True)

    if checks.missed:
        print("%d speed goals missed (not failed: bench/page_goals.sh holds them)" % checks.missed)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
