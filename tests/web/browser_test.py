#!/usr/bin/env python3
"""The browser build in a real browser: serves build-web/ on localhost, opens the page in headless
Chromium and drives it, checking it against the headless host of the desktop build.

  - a key script in the page address gives the same shots as the same script headless
  - the first picture comes within 2 s of navigation (median of 5); over a 20 Mbit/s link with
    40 ms of latency within 5 s (median of 3; the aim is 2.5 s), and at most 1.5 MB before it
  - a page waiting for a key costs its renderer under 2 % of one core
  - the player's first key starts the sound, through Web Audio
  - a key typed before a wait is lost, as on the desktop
  - a browser without Web Audio plays silent and says so once
  - the picture keeps 4:3 inside a page of any size, enlarged as in the window
  - a missing content package gives the game's own behaviour on an empty folder
  - on a phone either way up, the touch pad's taps and a gamepad's buttons play the game
  - the music's tracks come one by one after the first picture, compressed, and the first is
    playable within 10 s over the 20 Mbit/s link (a figure: its time and the bytes before it)
  - the music (a tone disc, compressed) is heard in the page's output at its pitch once its track
    has arrived; a missing track file is said once, and the game plays on, silent there; a disc
    table of the older form (one raw file of the whole disc) still plays
  - a second visit with no network starts the game from what the first kept, its music heard at
    its pitch; a new build on the server is what the next visit shows
  - the sound card's resampler (speexdsp's, in the page) plays a 440 Hz logo sample made at
    11025 Hz at the DSP's 11111 Hz: 440 x 11111 / 11025 Hz, for L / 11111 s, without clicks
  - the New Game key's music reaches the page's output within 100 ms (median of 3), starting
    without a dropout; none in 20 s of music while the page's thread is busy 80 ms in every 100

usage: browser_test.py --web BUILD_WEB --vemko VEMKO --root GAME_ROOT"""

import argparse
import array
import base64
import contextlib
import functools
import http.server
import io
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
import wave

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp_pipe  # noqa: E402
import worker_list  # noqa: E402

SCRIPT = """shot title
key Enter
shot second
key Enter
shot third
key Enter
shot menu
key Enter
shot world
key Right
shot step
"""
SHOTS = ["title", "second", "third", "menu", "world", "step"]


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    """A static server as the page asks for one: a file with a NAME.gz beside it is sent as
    that, gzip-encoded, to a browser that takes gzip (as nginx's gzip_static does)."""

    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript"})

    def send_head(self):
        path = self.translate_path(self.path)
        if (os.path.isfile(path) and os.path.isfile(path + ".gz")
                and "gzip" in self.headers.get("Accept-Encoding", "")):
            with open(path + ".gz", "rb") as f:
                body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            return io.BytesIO(body)
        return super().send_head()

    def log_message(self, *args):
        pass


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # A page left while the disc still comes drops its connection: not the server's fault.
        if not isinstance(sys.exc_info()[1], (ConnectionError, BrokenPipeError)):
            super().handle_error(request, client_address)


@contextlib.contextmanager
def serve(folder, port=0):
    """A static server for the folder on localhost (port 0: a free port); yields the base
    address."""
    handler = functools.partial(QuietHandler, directory=folder)
    server = QuietServer(("127.0.0.1", port), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield "http://127.0.0.1:%d/" % server.server_address[1]
    finally:
        server.shutdown()
        server.server_close()


def headless_shots(vemko, root, script, folder):
    """Runs the script headless; each shot as (width, height, RGB bytes)."""
    os.makedirs(folder, exist_ok=True)
    keys = os.path.join(folder, "script.keys")
    with open(keys, "w") as out:
        out.write(script)
    subprocess.run([vemko, "--root", root, "--keys", keys, "--shots", folder],
                   stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60, check=False)
    shots = {}
    for name in SHOTS:
        path = os.path.join(folder, name + ".png")
        if os.path.exists(path):
            image = Image.open(path).convert("RGB")
            shots[name] = (image.width, image.height, image.tobytes())
    return shots


def rgb_of(page_shot):
    """A shot read back from the page's canvas, as (width, height, RGB bytes)."""
    rgba = base64.b64decode(page_shot["rgba"])
    image = Image.frombytes("RGBA", (page_shot["width"], page_shot["height"]), rgba)
    return (image.width, image.height, image.convert("RGB").tobytes())


def page_address(base, **parameters):
    query = urllib.parse.urlencode(parameters, quote_via=urllib.parse.quote)
    return base + "index.html" + ("?" + query if query else "")


# A player's link, as DevTools emulates it: 20 Mbit/s each way, each answer 40 ms late.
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
    checks.check(ms < SLOW_FIRST_TRACK_MS,
                 "over 20 Mbit/s and 40 ms the first track is playable within %.0f s"
                 % (SLOW_FIRST_TRACK_MS / 1000), "%.0f ms" % ms)
    checks.check(list(every) == tracks,
                 "the tracks arrive one after the other in the order of the disc", repr(every))
    return ms


def open_page(browser, address, timeout_s=30):
    """Milliseconds from navigation start to the first picture of a new load of the page."""
    browser.send("Page.navigate", {"url": "about:blank"})
    browser.wait_for("location.href === 'about:blank'", timeout_s)
    browser.send("Page.navigate", {"url": address})
    return browser.wait_for("location.href === %r && window.vemkoPage &&"
                            " window.vemkoPage.firstFrameMs" % address, timeout_s)


def run_script(browser, base, script):
    """The page's shots after the script ran to its end."""
    return run_script_at(browser, page_address(base, keys=script))


def run_script_at(browser, address):
    """The page's end and its shots, once the script in the address ran to its end."""
    browser.send("Page.navigate", {"url": "about:blank"})
    browser.wait_for("location.href === 'about:blank'", 10)
    browser.send("Page.navigate", {"url": address})
    finished = browser.wait_for("location.href === %r && window.vemkoPage &&"
                                " window.vemkoPage.finishedWith" % address, 60)
    return finished, browser.evaluate("window.vemkoPage.shots")


def press_and_settle(browser, shown, key):
    """Presses a key as the player would; the picture once it changed from `shown`."""
    code = {"Enter": 13}[key]
    for kind in ("keyDown", "keyUp"):
        browser.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": key,
                                                "windowsVirtualKeyCode": code})
    browser.wait_for("window.vemkoPage.readFrame().rgba !== %r" % shown["rgba"], 10)
    time.sleep(0.3)
    return browser.evaluate("window.vemkoPage.readFrame()")


def act_and_settle(browser, shown, act):
    """Does `act` as the player would; the picture once it changed from `shown` (None: as it is
    after the wait)."""
    act()
    browser.wait_for("window.vemkoPage.readFrame().rgba !== %r" % shown["rgba"], 10)
    time.sleep(0.3)
    return browser.evaluate("window.vemkoPage.readFrame()")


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
DISC_TONE_HZ = 441.0
DISC_TONE_AMPLITUDE = 8000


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


def disc_tracks(web):
    """The disc's track files, in the order of the tracks, with each one's sectors, as the page's
    disc table names them."""
    tracks = []
    with open(os.path.join(web, "disc", "vemko.table")) as table:
        for line in table:
            words = line.split()
            if words and words[0] == "track" and words[2] == "audio":
                tracks.append((words[6], int(words[5]) - int(words[3])))
    return tracks


def write_tone_tracks(folder, tracks):
    """Each of the disc's track files, at its length, as the tone, compressed as the build's
    (Ogg Opus, by ffmpeg)."""
    for name, sectors in tracks:
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "aevalsrc=%.6f*sin(2*PI*%g*t):s=44100:d=%.6f"
                        % (DISC_TONE_AMPLITUDE / 32768, DISC_TONE_HZ, sectors * 588 / 44100),
                        "-ac", "2", "-c:a", "libopus", "-b:a", "96k", "-f", "ogg",
                        os.path.join(folder, name)], check=True, stdin=subprocess.DEVNULL)


def play_to_world_and_listen(browser, seconds=1.0):
    """From the title to the world by four Enters; past the world's first sound, the pitch of
    the music alone, as heard_pitch_hz gives it, with the picture shown."""
    frame = browser.evaluate("window.vemkoPage.readFrame()")
    for _ in range(4):
        frame = press_and_settle(browser, frame, "Enter")
    time.sleep(3.0)
    return heard_pitch_hz(browser, seconds), frame


HEAR = """(function () {
  const output = window.vemkoPage.output();
  const context = output.context;
  const listener = context.createScriptProcessor(4096, 2, 2);
  const heard = [];
  window.testHeard = { rate: context.sampleRate, samples: heard };
  listener.onaudioprocess = function (event) {
    const left = event.inputBuffer.getChannelData(0);
    for (let i = 0; i < left.length; ++i) heard.push(Math.round(left[i] * 32768));
  };
  output.connect(listener);
  listener.connect(context.destination);
})()"""


def heard_pitch_hz(browser, seconds):
    """The pitch of what the page sends to its speakers over the next seconds, by its rising
    zero crossings; with the largest sample and the rate it was heard at."""
    browser.evaluate(HEAR)
    time.sleep(seconds)
    heard = browser.evaluate("window.testHeard")
    left = heard["samples"]
    peak = max((abs(v) for v in left), default=0)
    span = sounding_span(left, peak * 0.5) if peak > 0 else None
    if span is None:
        return 0.0, peak, heard["rate"]
    crossings = upward_crossings(left, span[0], span[1])
    pitch = ((len(crossings) - 1) * heard["rate"] / (crossings[-1] - crossings[0])
             if len(crossings) > 1 else 0.0)
    return pitch, peak, heard["rate"]


def disc_kept(browser, names, timeout_s):
    """The cache that holds every one of the disc's track files, once the service worker has
    kept them."""
    return browser.wait_for("(async function () {"
                            " for (const name of await caches.keys()) {"
                            "   if (name === 'vemko-handed-over') continue;"
                            "   const cache = await caches.open(name);"
                            "   let all = true;"
                            "   for (const track of %r) all = all && !!(await cache.match(track));"
                            "   if (all) return name; }"
                            " return null; })()" % list(names), timeout_s)


def check_second_visit(checks, web, work, expected):
    """A first visit keeps the build, and plays the music (a tone disc) at its pitch once its
    track has arrived; a second with the server gone starts the game from what was kept, the
    music heard at its pitch; a new build on the server is what the next visit shows, from a
    cache of its own."""
    folder = os.path.join(work, "kept-page")
    shutil.copytree(web, folder, ignore=shutil.ignore_patterns("*.gz", "disc", "npm", "CMake*",
                                                               "*.a", "*.ninja", ".ninja*"))
    tracks = disc_tracks(web)
    write_tone_tracks(folder, tracks)
    worker_list.relist_worker(folder)
    browser = cdp_pipe.Browser(width=960, height=720)
    try:
        with serve(folder) as base:
            port = int(base.rsplit(":", 1)[1].strip("/"))
            open_page(browser, page_address(base))
            first = tracks[0][0]
            arrived = browser.wait_for("window.vemkoPage.discTracks[%r]" % first, 30)
            (pitch, peak, rate), _ = play_to_world_and_listen(browser)
            print("music heard once %s arrived: %.2f Hz (the disc's tone %.0f Hz), peak %d, at %d"
                  " Hz" % (first, pitch, DISC_TONE_HZ, peak, rate))
            checks.check(bool(arrived) and abs(pitch - DISC_TONE_HZ) <= RATE_TOLERANCE * DISC_TONE_HZ
                         and peak > DISC_TONE_AMPLITUDE / 20,
                         "once its track has arrived, the disc's music is heard in the page's"
                         " output at its pitch (within 0.25 %)", "%.2f Hz, peak %d" % (pitch, peak))
            kept = disc_kept(browser, [name for name, _ in tracks], 90)
        checks.check(bool(kept), "the first visit keeps the build and its disc's tracks",
                     repr(kept))

        # No server at all now.
        ms = open_page(browser, page_address(base, visit="2"))
        arrived = browser.wait_for("window.vemkoPage.discState === 'arrived'", 20)
        messages = browser.evaluate("window.vemkoPage.messages")
        checks.check(bool(ms) and bool(arrived) and not messages,
                     "with no network the second visit starts the game and its disc arrives",
                     "first picture %r, disc %r, %r" % (ms, arrived, messages))
        # Past the world's first sound, the music alone, at the volume the game gives the drive.
        (pitch, peak, rate), frame = play_to_world_and_listen(browser)
        checks.check(rgb_of(frame) == expected["world"], "... and plays to the world")
        print("music heard offline: %.2f Hz (the disc's tone %.0f Hz), peak %d, at %d Hz"
              % (pitch, DISC_TONE_HZ, peak, rate))
        checks.check(abs(pitch - DISC_TONE_HZ) <= RATE_TOLERANCE * DISC_TONE_HZ and
                     peak > DISC_TONE_AMPLITUDE / 20,
                     "the disc's music is heard in the page's output at its pitch (within 0.25 %)",
                     "%.2f Hz, peak %d" % (pitch, peak))

        # A new build: another page and another worker.
        with open(os.path.join(folder, "index.html")) as f:
            page = f.read()
        with open(os.path.join(folder, "index.html"), "w") as f:
            f.write(page.replace("</body>", "<script>window.testBuild = 2;</script>\n</body>"))
        worker_list.relist_worker(folder)
        worker = os.path.join(folder, "service-worker.js")
        with open(worker) as f:
            text = f.read()
        with open(worker, "w") as f:
            f.write(text.replace('const kBuild = "', 'const kBuild = "next-'))
        # The visit that finds it is served by the old build; the new one waits for the next.
        with serve(folder, port) as base:
            open_page(browser, page_address(base, visit="3"))
            browser.wait_for("navigator.serviceWorker.getRegistration().then(function (r) {"
                             " return !!(r && r.waiting); })", 30)
            open_page(browser, page_address(base, visit="4"))
            build = browser.evaluate("window.testBuild || 1")
            caches = browser.evaluate("caches.keys()")
        checks.check(build == 2 and len(caches) == 1 and caches[0].startswith("vemko-next-"),
                     "the next visit after a new build shows it, from its own cache alone",
                     "build %r, caches %r" % (build, caches))
    finally:
        browser.close()


def check_whole_disc_table(checks, web, work, expected, vemko, native_disc):
    """A disc table of the older form, the whole disc in one raw file (as content makers may
    have it): the page fetches that file, and the music plays to the world."""
    folder = os.path.join(work, "whole-disc")
    shutil.copytree(web, folder, ignore=shutil.ignore_patterns(
        "*.opus", "*.gz", "disc", "npm", "CMake*", "*.a", "*.ninja", ".ninja*"))
    table = os.path.join(work, "whole-disc-table")
    os.makedirs(table)
    subprocess.run([os.path.join(os.path.dirname(vemko), "tools", "vemko-disc-table"), native_disc,
                    os.path.join(table, "vemko.table"), os.path.join(folder, "whole.bin")],
                   check=True)
    subprocess.run([sys.executable, file_packager(), "vemko-disc.data", "--preload",
                    os.path.join(table, "vemko.table") + "@/disc/vemko.table",
                    "--js-output=vemko-disc.js"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
    browser = cdp_pipe.Browser(width=960, height=720)
    try:
        with serve(folder) as base:
            open_page(browser, page_address(base, disc="whole"))
            state = browser.wait_for("['arrived', 'missing'].includes(window.vemkoPage.discState)"
                                     " && window.vemkoPage.discState", 60)
            came = browser.evaluate("Object.keys(window.vemkoPage.discTracks)")
            (_, peak, _), frame = play_to_world_and_listen(browser)
        checks.check(state == "arrived" and came == ["whole.bin"] and peak >= 100
                     and rgb_of(frame) == expected["world"],
                     "a disc table of the older form, one raw file, plays its music in the page",
                     "%r, came %r, peak %d" % (state, came, peak))
    finally:
        browser.close()


def check_missing_track(checks, web, work, expected):
    """The page whose first track's file cannot be had: said once, the other tracks still come,
    and the game plays on to the world, silent where that track would sound (a browser of its
    own, with Web Audio)."""
    no_music = os.path.join(work, "no-music")
    tracks = disc_tracks(web)
    shutil.copytree(web, no_music, ignore=shutil.ignore_patterns(
        tracks[0][0], "*.gz", "disc", "npm", "CMake*", "*.a", "*.ninja", ".ninja*"))
    browser = cdp_pipe.Browser(width=960, height=720)
    try:
        with serve(no_music) as base:
            open_page(browser, page_address(base, music="none"))
            state = browser.wait_for("window.vemkoPage.discState === 'missing' && 'missing'", 20)
            came = browser.evaluate("Object.keys(window.vemkoPage.discTracks)")
            (_, peak, _), frame = play_to_world_and_listen(browser)
            messages = browser.evaluate("window.vemkoPage.messages") or []
        said = [m for m in messages if "music" in m]
        checks.check(state == "missing" and len(said) == 1 and tracks[0][0] in said[0]
                     and came == [name for name, _ in tracks[1:]]
                     and rgb_of(frame) == expected["world"] and peak < 100,
                     "without its first track's file the game plays to the world, silent there,"
                     " the other tracks come, and the page says so once",
                     "%r, %r, came %r, peak %d" % (state, messages, came, peak))
    finally:
        browser.close()


# What the page sends to its speakers, recorded on the audio thread by a worklet of the test's
# own: the left channel, each chunk with the context's frame it starts at.
RECORD = """(async function () {
  const output = window.vemkoPage.output();
  const context = output.context;
  const source = `class TestRecorder extends AudioWorkletProcessor {
    constructor() {
      super();
      this.chunk = new Float32Array(4096);
      this.at = 0;
      this.start = 0;
    }
    process(inputs) {
      const input = inputs[0] && inputs[0][0];
      if (this.at === 0) this.start = currentFrame;
      if (input) this.chunk.set(input, this.at); else this.chunk.fill(0, this.at, this.at + 128);
      this.at += 128;
      if (this.at === this.chunk.length) {
        this.port.postMessage({ start: this.start, samples: this.chunk }, [this.chunk.buffer]);
        this.chunk = new Float32Array(4096);
        this.at = 0;
      }
      return true;
    }
  }
  registerProcessor("test-recorder", TestRecorder);`;
  const url = URL.createObjectURL(new Blob([source], { type: "text/javascript" }));
  await context.audioWorklet.addModule(url);
  const recorder = new AudioWorkletNode(context, "test-recorder");
  const record = { rate: context.sampleRate, chunks: [], keyFrame: null };
  window.testRecord = record;
  recorder.port.onmessage = function (event) { record.chunks.push(event.data); };
  output.connect(recorder);
  recorder.connect(context.destination);  // its output is silence: it keeps it pulled
  // A key's moment on the context's timeline: where it rendered when the key's handler ran, less
  // the time since the key.
  window.addEventListener("keydown", function (event) {
    const late_s = (performance.now() - event.timeStamp) / 1000;
    record.keyFrame = Math.round((context.currentTime - late_s) * context.sampleRate);
  }, true);
  return true;
})()"""

# The recording from `fromFrame` on: where it first sounds (at least LOUD), how loud it was
# before, and its dropouts: runs of 8 or more silent frames (0 as 16-bit samples) between its
# first and last loud frames.
LOUD = 0.005
HEARD = """(function (fromFrame, beforeFrames) {
  const record = window.testRecord;
  let firstLoud = null, lastLoud = null, before = 0, frames = 0, next = null, gaps = 0;
  let runs = [], quietRun = 0;
  for (const chunk of record.chunks) {
    if (next !== null && chunk.start !== next) ++gaps;
    next = chunk.start + chunk.samples.length;
    for (let i = 0; i < chunk.samples.length; ++i) {
      const frame = chunk.start + i;
      const v = chunk.samples[i];
      if (frame < fromFrame) {
        if (frame >= fromFrame - beforeFrames) before = Math.max(before, Math.abs(v));
        continue;
      }
      ++frames;
      if (Math.abs(v) >= %(loud)f) {
        if (firstLoud === null) firstLoud = frame;
        lastLoud = frame;
      }
      if (firstLoud !== null && Math.round(v * 32768) === 0) {
        ++quietRun;
      } else {
        if (quietRun >= 8) runs.push([frame - quietRun, quietRun]);
        quietRun = 0;
      }
    }
  }
  // Inside the music: silence that more music follows.
  const dropouts = runs.filter(function (r) { return r[0] < lastLoud; });
  return { firstLoud, lastLoud, before, frames, gaps, dropouts: dropouts.length,
           longest: Math.max(0, ...dropouts.map(function (d) { return d[1]; })),
           some: dropouts.slice(0, 5) };
})""" % {"loud": LOUD}

# Whether the last 12288 frames recorded (0.28 s) are quiet.
QUIET_NOW = """(function () {
  const chunks = window.testRecord.chunks;
  return chunks.length >= 3 && chunks.slice(-3).every(function (chunk) {
    return chunk.samples.every(function (v) { return Math.abs(v) < %(loud)f; });
  });
})()""" % {"loud": LOUD}

# A page whose thread something else keeps busy: 80 ms of every 100.
BUSY = """window.testBusy = setInterval(function () {
  const end = performance.now() + 80;
  while (performance.now() < end) {}
}, 100)"""
# The page's sound from its key to its output, quiet; the bound the test holds it to on a machine
# running other builds beside (the aim, and the README's figure, is 100 ms).
SOUND_LATENCY_BOUND_MS = 100
MUSIC_S = 20.0


def check_sound_in_time(checks, web, work, quiet_root):
    """The page's sound keeps time: from the New Game key to the music's first frame at the
    page's output within 100 ms (median of 3 fresh pages), and no dropout in 20 s of music while
    other work blocks the page's thread for 80 ms in every 100. The game's logo sound is too short
    to play, so the menu is quiet until the key; the disc is the tone."""
    folder = os.path.join(work, "music-page")
    page_folder(web, folder, quiet_root, file_packager())
    write_tone_tracks(folder, disc_tracks(web))
    latencies = []
    start_dropouts = 0  # in the music's first 0.8 s, the world's entry with it
    browser = cdp_pipe.Browser(width=960, height=720)
    with contextlib.closing(browser), serve(folder) as base:
        for run in range(3):
            open_page(browser, page_address(base, music=str(run)))
            browser.wait_for("window.vemkoPage.discState === 'arrived'", 20)
            frame = browser.evaluate("window.vemkoPage.readFrame()")
            for _ in range(3):
                frame = press_and_settle(browser, frame, "Enter")
            browser.wait_for("window.vemkoPage.soundRate() > 0", 5)
            browser.evaluate(RECORD)
            # The menu's own sound ends; the quiet after it is recorded.
            browser.wait_for(QUIET_NOW, 5)
            for kind in ("keyDown", "keyUp"):
                browser.send("Input.dispatchKeyEvent", {"type": kind, "key": "Enter",
                                                        "code": "Enter",
                                                        "windowsVirtualKeyCode": 13})
            time.sleep(0.8)
            key = browser.evaluate("window.testRecord.keyFrame")
            heard = browser.evaluate("(%s)(%d, %d)" % (HEARD, key or 0, 8820))
            rate = browser.evaluate("window.testRecord.rate")
            if key is not None and heard["firstLoud"] is not None and heard["before"] < LOUD:
                latencies.append(1000.0 * (heard["firstLoud"] - key) / rate)
                start_dropouts += heard["dropouts"]
        stats = browser.evaluate("window.vemkoPage.soundStats()")
        median_ms = statistics.median(latencies) if len(latencies) == 3 else float("inf")
        print("New Game key to the music at the page's output: %s ms, median %.0f ms; the page"
              " keeps %.0f ms waiting (its target %.0f ms); the context adds %.0f + %.0f ms for"
              " its device" % (", ".join("%.0f" % ms for ms in latencies), median_ms,
                               stats["levelMs"], stats["targetMs"], stats["baseLatencyMs"],
                               stats["outputLatencyMs"]))
        checks.check(median_ms <= SOUND_LATENCY_BOUND_MS,
                     "the New Game key's music reaches the page's output within %d ms (median"
                     " of 3)" % SOUND_LATENCY_BOUND_MS, "%r ms" % latencies)
        checks.check(len(latencies) == 3 and start_dropouts == 0,
                     "the music starts without a dropout while the world is entered",
                     "%d dropouts" % start_dropouts)

        # The music goes on; the page's thread is kept busy, the page finds its new target, and
        # then 20 s of music are recorded.
        browser.evaluate(BUSY)
        time.sleep(2.0)
        start = browser.evaluate("Math.round(window.vemkoPage.output().context.currentTime *"
                                 " window.testRecord.rate)")
        dry_before = browser.evaluate("window.vemkoPage.soundStats().dryRuns")
        time.sleep(MUSIC_S)
        loaded = browser.evaluate("window.vemkoPage.soundStats()")
        heard = browser.evaluate("(%s)(%d, 0)" % (HEARD, start))
        browser.evaluate("clearInterval(window.testBusy)")
        rate = browser.evaluate("window.testRecord.rate")
        span_s = ((heard["lastLoud"] - heard["firstLoud"]) / rate
                  if heard["firstLoud"] is not None else 0.0)
        print("music under a busy page (80 ms of 100): %.1f s heard, %d dropouts (longest %d"
              " frames) %r; the player ran dry %d times before; target %.0f ms"
              % (span_s, heard["dropouts"], heard["longest"], heard["some"], dry_before,
                 loaded["targetMs"]))
        checks.check(span_s >= MUSIC_S - 1 and heard["dropouts"] == 0 and heard["gaps"] == 0,
                     "no dropout in %.0f s of music while the page's thread is busy 80 ms in"
                     " every 100" % MUSIC_S,
                     "%.1f s heard, %d dropouts, %r" % (span_s, heard["dropouts"], heard["some"]))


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


# The DSP's rate for the game's samples: time constant 256 - 1000000 / 11025 (integer division),
# so 1000000 / (256 - time constant) Hz.
DSP_RATE_HZ = 1000000 / (1000000 // 11025)
TONE_HZ = 440.0
TONE_PLAYED_BYTES = 32767  # L: the file's length - 44 - 700, as long as WaveBuffer holds
# The DSP's rate is 0.8 % above the file's, so a resampler that took the file's rate must fail.
RATE_TOLERANCE = 0.0025
TONE_AMPLITUDE = 100       # of the unsigned 8-bit sample's 128


def write_tone(path, played_bytes=TONE_PLAYED_BYTES):
    """A plain WAV of unsigned 8-bit mono samples at 11025 Hz: the 440 Hz tone, L bytes played
    and the 700 bytes after them that the game never plays."""
    count = played_bytes + 700
    samples = bytes(round(128 + TONE_AMPLITUDE * math.sin(2 * math.pi * TONE_HZ * n / 11025))
                    for n in range(count))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(1)
        out.setframerate(11025)
        out.writeframes(samples)
    assert os.path.getsize(path) == 44 + count


def page_folder(web, folder, game_root=None, packager=None, resampler=True):
    """The page as built, in its own folder: without its game package, or with game_root's;
    without the resampler's files if resampler is False."""
    os.makedirs(folder)
    for name in os.listdir(web):
        # Sent as they are: a gzipped file beside one made again here would be the old one.
        if name.endswith(".gz"):
            continue
        if (name.startswith("vemko") and name != "vemko-game.data"
                or name in ("index.html", "sound_worklet.js", "page_volume.js") or name.endswith(".opus")
                or resampler and name.startswith("speex-resampler")):
            shutil.copy(os.path.join(web, name), folder)
    if game_root is not None:
        subprocess.run([sys.executable, packager, "vemko-game.data", "--preload",
                        game_root + "@/game", "--js-output=vemko-game.js"],
                       cwd=folder, check=True, stdout=subprocess.DEVNULL)


def file_packager():
    root = subprocess.run(["em-config", "EMSCRIPTEN_ROOT"], capture_output=True, text=True,
                          check=False).stdout.strip() or "/usr/share/emscripten"
    return os.path.join(root, "tools", "file_packager.py")


def sounding_span(left, threshold):
    """First and last index of the samples louder than the threshold; None when none is."""
    loud = [i for i, v in enumerate(left) if abs(v) > threshold]
    return (loud[0], loud[-1]) if loud else None


def upward_crossings(left, first, last):
    """Where the signal crosses zero going up, in samples, interpolated between two samples."""
    crossings = []
    for i in range(first, last):
        a, b = left[i], left[i + 1]
        if a < 0 <= b:
            crossings.append(i + a / (a - b))
    return crossings


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print("ok      " + what)
        else:
            self.failed += 1
            print("FAILED  " + what + (": " + detail if detail else ""))
        sys.stdout.flush()


def same_shots(checks, label, page_shots, expected):
    for name in SHOTS:
        want = expected.get(name)
        got = page_shots.get(name) if page_shots else None
        if want is None:
            checks.check(False, "%s: shot %s" % (label, name), "the headless run made none")
            continue
        if got is None:
            checks.check(False, "%s: shot %s" % (label, name), "the page kept none")
            continue
        got_rgb = rgb_of(got)
        differing = sum(1 for a, b in zip(got_rgb[2], want[2]) if a != b) if got_rgb[:2] == want[:2] else -1
        checks.check(got_rgb == want, "%s: shot %s is the headless host's (%dx%d)"
                     % (label, name, want[0], want[1]),
                     "size %dx%d, %d bytes differ" % (got_rgb[0], got_rgb[1], differing))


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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--vemko", required=True)
    parser.add_argument("--root", required=True)
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.web, "index.html")):
        print("no browser build in %s (./web.sh makes it)" % args.web)
        return 1
    if cdp_pipe.chromium_path() is None:
        print("no Chromium (apt-get install chromium)")
        return 1

    checks = Checks()
    work = tempfile.mkdtemp(prefix="vemko-browser-test-")
    browser = None
    try:
        expected = headless_shots(args.vemko, args.root, SCRIPT, os.path.join(work, "headless"))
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
        # ... and one whose logo sound is too short to play: the same page, silent.
        quiet_root = os.path.join(work, "quiet-game")
        shutil.copytree(tone_root, quiet_root)
        write_tone(os.path.join(quiet_root, "data", "wavs", "Quorlin.WAV"), 0)
        quiet_page = os.path.join(work, "quiet-page")
        page_folder(args.web, quiet_page, quiet_root, file_packager())

        browser = cdp_pipe.Browser(width=960, height=720)
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 960, "height": 720, "deviceScaleFactor": 1, "mobile": False})
        with serve(args.web) as base:
            finished, shots = run_script(browser, base, SCRIPT)
            checks.check(bool(finished) and finished["status"] == 2,
                         "the script runs to its end in the page (status 2, as headless)",
                         repr(finished))
            same_shots(checks, "key script", shots, expected)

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
            checks.check(slow_ms < SLOW_FIRST_PICTURE_MS,
                         "over 20 Mbit/s and 40 ms the first picture comes within %.1f s"
                         " (median of 3)" % (SLOW_FIRST_PICTURE_MS / 1000), "%.0f ms" % slow_ms)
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
            checks.check(median_ms < 2000, "the first picture within 2 s (median of 5)",
                         "%.0f ms" % median_ms)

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
            checks.check(bool(after) and percent < 2.0,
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
        check_missing_track(checks, args.web, work, expected)
        check_whole_disc_table(checks, args.web, work, expected, args.vemko,
                               os.path.join(os.path.dirname(os.path.abspath(args.root)), "disc",
                                            "vemko.cue"))
        check_second_visit(checks, args.web, work, expected)
        check_sound_in_time(checks, args.web, work, quiet_root)
    finally:
        if browser:
            browser.close()
        shutil.rmtree(work, ignore_errors=True)

    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
