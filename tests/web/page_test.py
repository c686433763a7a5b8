#!/usr/bin/env python3
"""The page as players meet it, in headless Chromium (through cdp_pipe.py), served from build-web/
by a server of the test's own on loopback that can be a slow link:

  - on a touch screen (667x375, 844x390, 390x844, 360x640, 1024x768) no button of the page lies
    over the picture (where the canvas is not black), the picture is 4:3 and fills the canvas in
    one direction, and a tap on each button reaches it; the player's messages stay off the
    picture, and go after a few seconds or a tap
  - over 1.6 Mbit/s with 150 ms of latency, a first visit shows a progress line from the start,
    its first picture within 3.5 s, and the first track heard within 8 s of navigation by a
    player who goes straight to the world; a track that is late says "music on its way" off the
    picture until it plays
  - a first visit's files cross the link once: the worker keeps what the page fetched
  - a return visit is answered from the worker's cache while the server hangs; a new build waits
    for the next visit, or for the player to accept its note
  - a damaged entry in the worker's cache is dropped and fetched again, never served
  - a track cut short on its way and one that cannot be decoded give one player's line; the game
    plays to the world, the part that came heard

Times are goals: a miss is said ("MISSED") and fails only under VEMKO_GOALS=hold
(bench/page_goals.sh).

usage: page_test.py --web BUILD_WEB"""

import argparse
import http.server
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp_pipe  # noqa: E402
import page_checks  # noqa: E402
import worker_list  # noqa: E402
from browser_test import Checks, file_packager, write_tone  # noqa: E402


class Link:
    """A link shared by every connection to the server: bytes at rate_bps, each answer late by
    latency_s; `delays` holds extra seconds before given files' first bytes, and `cut` the
    bytes after which a file's answer breaks off."""

    def __init__(self, rate_bps=None, latency_s=0.0):
        self.rate_bps = rate_bps
        self.latency_s = latency_s
        self.delays = {}
        self.cut = {}
        self.hang_s = 0.0
        self.free_at = 0.0
        self.lock = threading.Lock()
        self.served = []  # the paths asked for, in order

    def send(self, out, body):
        for at in range(0, len(body), 16384):
            part = body[at:at + 16384]
            if self.rate_bps:
                with self.lock:
                    start = max(time.monotonic(), self.free_at)
                    self.free_at = start + len(part) * 8 / self.rate_bps
                    done = self.free_at
                time.sleep(max(0.0, done - time.monotonic()))
            out.write(part)


class LinkHandler(http.server.SimpleHTTPRequestHandler):
    """A static server over the link: a file with a NAME.gz beside it goes as that, gzip-encoded,
    to a browser that takes gzip (as nginx's gzip_static does)."""

    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                          **{".wasm": "application/wasm", ".js": "text/javascript",
                             ".opus": "audio/ogg"})
    link = None

    def do_GET(self):
        name = urllib.parse.urlparse(self.path).path.lstrip("/") or "index.html"
        self.link.served.append(name)
        time.sleep(self.link.latency_s + self.link.delays.get(name, 0.0) + self.link.hang_s)
        path = self.translate_path(self.path)
        if not os.path.isfile(path):
            self.send_error(404)
            return
        encoding = None
        if os.path.isfile(path + ".gz") and "gzip" in self.headers.get("Accept-Encoding", ""):
            path, encoding = path + ".gz", "gzip"
        with open(path, "rb") as f:
            body = f.read()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path[:-3] if encoding else path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", self.date_time_string(int(os.path.getmtime(path))))
        self.end_headers()
        cut = self.link.cut.get(name)
        try:
            self.link.send(self.wfile, body if cut is None else body[:cut])
        except (ConnectionError, BrokenPipeError):
            return
        if cut is not None:
            self.close_connection = True

    def log_message(self, *args):
        pass


def serve(folder, link, port=0):
    """The folder on loopback over the link (port 0: a free one); yields the base address."""
    return page_checks.serve(folder, port, type("Handler", (LinkHandler,), {"link": link}))


def address(base, **parameters):
    return base + "index.html" + ("?" + urllib.parse.urlencode(parameters) if parameters else "")


def open_page(browser, url, timeout_s=30):
    """Milliseconds from navigation to the first picture of a new load (None: none came)."""
    browser.send("Page.navigate", {"url": "about:blank"})
    browser.wait_for("location.href === 'about:blank'", 10)
    browser.send("Page.navigate", {"url": url})
    return browser.wait_for("location.href === %r && window.vemkoPage &&"
                            " window.vemkoPage.firstFrameMs" % url, timeout_s)


def press(browser, key="Enter"):
    code = {"Enter": 13, "Shift": 16}[key]
    for kind in ("keyDown", "keyUp"):
        browser.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": key,
                                                "windowsVirtualKeyCode": code})


def to_the_world(browser, timeout_s=10):
    """Four Enters, each once the picture has changed: from the title to the world."""
    for _ in range(4):
        shown = browser.evaluate("window.vemkoPage.readFrame().rgba")
        press(browser)
        browser.wait_for("window.vemkoPage.readFrame().rgba !== %r" % shown, timeout_s)


def tap_at(browser, x, y):
    browser.send("Input.dispatchTouchEvent", {"type": "touchStart",
                                              "touchPoints": [{"x": x, "y": y}]})
    time.sleep(0.05)
    browser.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


# The picture's own rectangle in CSS pixels: where the canvas is not black.
PICTURE = """(function () {
  const canvas = document.getElementById("screen");
  const data = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
  let x0 = canvas.width, y0 = canvas.height, x1 = -1, y1 = -1;
  for (let y = 0; y < canvas.height; ++y) {
    for (let x = 0; x < canvas.width; ++x) {
      const i = 4 * (y * canvas.width + x);
      if (data[i] > 8 || data[i + 1] > 8 || data[i + 2] > 8) {
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        if (y > y1) y1 = y;
      }
    }
  }
  if (x1 < 0) return null;
  const r = canvas.getBoundingClientRect();
  const s = r.width / canvas.width;
  return { left: r.left + x0 * s, top: r.top + y0 * s, right: r.left + (x1 + 1) * s,
           bottom: r.top + (y1 + 1) * s };
})()"""

RECT_OF = """(function (selector) {
  const element = document.querySelector(selector);
  if (!element || element.hidden || getComputedStyle(element).display === "none") return null;
  const r = element.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
})(%r)"""


def click_message(browser):
    """A click inside the player's message."""
    rect = browser.evaluate(RECT_OF % "#message")
    for kind in ("mousePressed", "mouseReleased"):
        browser.send("Input.dispatchMouseEvent", {"type": kind, "button": "left", "clickCount": 1,
                                                  "x": rect["left"] + 5, "y": rect["top"] + 5})


def overlap_px2(a, b):
    if not a or not b:
        return 0.0
    w = min(a["right"], b["right"]) - max(a["left"], b["left"])
    h = min(a["bottom"], b["bottom"]) - max(a["top"], b["top"])
    return max(0.0, w) * max(0.0, h)


BUTTONS = ["#touch .up", "#touch .down", "#touch .left", "#touch .right", "#touch .enter",
           "#touch .esc", "#fullscreen", "#mute"]

# Which button each pointerdown reached, in order.
RECORD_TAPS = """window.testTaps = [];
document.addEventListener("pointerdown", function (event) {
  const button = event.target.closest && event.target.closest("button");
  window.testTaps.push(button ? (button.id || button.className.split(" ")[0]) : event.target.id);
}, true);"""


def check_touch_screens(checks, browser, base):
    """Each phone and tablet size, either way up: no button over the picture, the picture 4:3 and
    as large as its canvas, each button's tap its own, and a message off the picture."""
    browser.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    try:
        for width, height in ((667, 375), (844, 390), (390, 844), (360, 640), (1024, 768)):
            browser.send("Emulation.setDeviceMetricsOverride",
                         {"width": width, "height": height, "deviceScaleFactor": 2,
                          "mobile": width < 1000})
            open_page(browser, address(base, touch="%dx%d" % (width, height)))
            browser.evaluate(RECORD_TAPS)
            picture = browser.evaluate(PICTURE)
            layout = browser.evaluate("window.vemkoPage.layout")
            over = {}
            for selector in BUTTONS:
                area = overlap_px2(picture, browser.evaluate(RECT_OF % selector))
                if area > 0:
                    over[selector] = round(area)
            checks.check(picture is not None and not over,
                         "%dx%d: no button lies over the picture" % (width, height),
                         "picture %r, overlaps (px^2) %r" % (picture, over))
            fills = layout and (abs(layout["width"] - layout["canvasWidth"]) <= 2 or
                                abs(layout["height"] - layout["canvasHeight"]) <= 2)
            checks.check(bool(fills) and abs(layout["width"] * 3 - layout["height"] * 4) <= 4,
                         "%dx%d: the picture is 4:3 and as large as its space (%dx%d px)"
                         % (width, height, (layout or {}).get("width", 0) / 2,
                            (layout or {}).get("height", 0) / 2), repr(layout))
            # Enter goes last: it changes the picture, which the other taps leave.
            reached = []
            for selector in BUTTONS[:4] + BUTTONS[5:] + [BUTTONS[4]]:
                rect = browser.evaluate(RECT_OF % selector)
                before = len(browser.evaluate("window.testTaps"))
                tap_at(browser, (rect["left"] + rect["right"]) / 2,
                       (rect["top"] + rect["bottom"]) / 2)
                browser.wait_for("window.testTaps.length > %d" % before, 2)
                taps = browser.evaluate("window.testTaps")
                want = selector.split(".")[-1].lstrip("#")
                if len(taps) <= before or taps[before] != want:
                    reached.append("%s: %r" % (selector, taps[before:]))
            checks.check(not reached, "%dx%d: a tap on each button reaches it" % (width, height),
                         "; ".join(reached))
            # A message that stays until it is hidden, as the music's on its way.
            browser.evaluate("window.testMessage = showPlayerMessage('Music on its way...', 0)")
            message = browser.evaluate(RECT_OF % "#message")
            picture = browser.evaluate(PICTURE)
            covered = [s for s in BUTTONS if overlap_px2(message,
                                                         browser.evaluate(RECT_OF % s)) > 0]
            browser.evaluate("window.testMessage.hide()")
            checks.check(message is not None and overlap_px2(message, picture) == 0
                         and not covered,
                         "%dx%d: the player's message is off the picture and the buttons"
                         % (width, height), "message %r, picture %r, covers %r"
                         % (message, picture, covered))
    finally:
        browser.send("Emulation.setTouchEmulationEnabled", {"enabled": False})
        browser.send("Emulation.setDeviceMetricsOverride",
                     {"width": 960, "height": 720, "deviceScaleFactor": 1, "mobile": False})


def check_messages(checks, browser, base):
    """A message for the player on a wide page: in the black beside the picture, gone after a
    few seconds, and at once on a tap."""
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
    open_page(browser, address(base, messages="1"))
    browser.evaluate("showPlayerMessage('A test of the page.')")
    message = browser.evaluate(RECT_OF % "#message")
    picture = browser.evaluate(PICTURE)
    checks.check(message is not None and overlap_px2(message, picture) == 0,
                 "a message goes in the black beside the picture", "%r %r" % (message, picture))
    gone = browser.wait_for("document.getElementById('message').hidden", 8)
    checks.check(bool(gone), "... and is gone after a few seconds")
    browser.evaluate("showPlayerMessage('Another test.')")
    click_message(browser)
    checks.check(bool(browser.wait_for("document.getElementById('message').hidden", 1)),
                 "... or at once when it is tapped")
    browser.send("Emulation.setDeviceMetricsOverride",
                 {"width": 960, "height": 720, "deviceScaleFactor": 1, "mobile": False})


# What the page sends to its speakers: performance.now() when it first carried the disc's tone,
# a block of 2048 samples at least as loud as a tenth of the drive's level lets it be, most of
# whose energy is at the tone's pitch (the game's own sounds are not).
TONE_HZ = 441.0
LISTEN = """(function () {
  const output = window.vemkoPage.output();
  const context = output.context;
  const listener = context.createScriptProcessor(2048, 2, 2);
  window.testHeardAt = null;
  listener.onaudioprocess = function (event) {
    if (window.testHeardAt !== null) return;
    const left = event.inputBuffer.getChannelData(0);
    let energy = 0, re = 0, im = 0;
    const step = 2 * Math.PI * %(hz)f / context.sampleRate;
    for (let i = 0; i < left.length; ++i) {
      energy += left[i] * left[i];
      re += left[i] * Math.cos(step * i);
      im += left[i] * Math.sin(step * i);
    }
    const atPitch = 2 * (re * re + im * im) / left.length;
    if (energy / left.length > 1e-6 && atPitch > 0.6 * energy) {
      window.testHeardAt = performance.now();
    }
  };
  output.connect(listener);
  listener.connect(context.destination);
})()""" % {"hz": TONE_HZ}

# The progress line's texts while the page loads, and the player's messages, as they change.
WATCH = """window.testSeen = { loading: [], messages: [] };
new MutationObserver(function () {
  const loading = document.getElementById("loading");
  const message = document.getElementById("message");
  const seen = window.testSeen;
  if (loading && !loading.hidden && seen.loading[seen.loading.length - 1] !== loading.textContent)
    seen.loading.push(loading.textContent);
  if (message && !message.hidden && seen.messages[seen.messages.length - 1] !== message.textContent)
    seen.messages.push(message.textContent);
}).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });"""


def open_watched(browser, url):
    """open_page, with the page's progress lines and messages kept as they change
    (window.testSeen)."""
    watch = browser.send("Page.addScriptToEvaluateOnNewDocument",
                         {"source": "document.addEventListener('DOMContentLoaded',"
                                    " function () {" + WATCH + "});"})
    try:
        return open_page(browser, url)
    finally:
        browser.send("Page.removeScriptToEvaluateOnNewDocument",
                     {"identifier": watch["identifier"]})


def first_visit_over_link(web_folder, link, work, name, late_track_s=0.0):
    """A first visit in a browser of its own over the link, straight to the world: the first
    picture's time, when the music was first heard (both from navigation), the progress lines
    and messages seen, and the page's messages."""
    link.delays = {"track01.opus": late_track_s} if late_track_s else {}
    browser = cdp_pipe.Browser(width=960, height=720)
    try:
        with serve(web_folder, link) as base:
            first_ms = open_watched(browser, address(base, visit=name))
            if not first_ms:
                return None, None, {}, []
            # The first key starts the page's sound; the listener goes on its output.
            press(browser, "Shift")
            browser.wait_for("!!window.vemkoPage.output()", 20)
            browser.evaluate(LISTEN)
            to_the_world(browser)
            world_ms = browser.evaluate("performance.now()")
            heard = browser.wait_for("window.testHeardAt", 20)
            playable = browser.evaluate("(window.vemkoPage.discTracks['track01.opus'] || {}).ms")
            print("  the world reached at %.0f ms; the first track's first part playable at %s ms"
                  % (world_ms, playable and round(playable)))
            # What the player was told meanwhile, and whether the music's word went once it
            # played.
            seen = browser.evaluate("window.testSeen")
            seen["gone"] = bool(browser.wait_for("!(window.vemkoPage.playerMessage() || '')"
                                                 ".includes('on its way')", 3))
            return first_ms, heard, seen, browser.evaluate("window.vemkoPage.messages")
    finally:
        browser.close()


def check_slow_link(checks, music_page, work):
    """1.6 Mbit/s, 150 ms: the progress line from the start, the first picture within 3.5 s, the
    first track heard within 8 s; a track held back says the music is on its way."""
    link = Link(rate_bps=1.6e6, latency_s=0.15)
    first_ms, heard_ms, seen, messages = first_visit_over_link(music_page, link, work, "slow")
    print("over 1.6 Mbit/s and 150 ms: first picture at %s ms, the first track heard at %s ms"
          % (first_ms and round(first_ms), heard_ms and round(heard_ms)))
    print("  progress lines: %d, from %r to %r" % (len(seen.get("loading", [])),
                                                   (seen.get("loading") or [None])[0],
                                                   (seen.get("loading") or [None])[-1]))
    lines = seen.get("loading", [])
    checks.check(len(lines) >= 3 and all("Loading" in line and "KB" in line for line in lines[1:]),
                 "over a slow link a progress line says what loads and how much has come",
                 repr(lines[:5]))
    checks.check(bool(first_ms) and bool(heard_ms),
                 "over 1.6 Mbit/s and 150 ms the first picture comes, and the first track is"
                 " heard", "picture %r ms, heard %r ms" % (first_ms, heard_ms))
    checks.goal(None, "slow-picture", bool(first_ms) and first_ms <= 3500,
                "... the first picture within 3.5 s", "%r ms" % first_ms)
    checks.goal(None, "slow-track", bool(heard_ms) and heard_ms <= 8000,
                "... the first track heard within 8 s of navigation", "%r ms" % heard_ms)
    checks.check(not messages, "... with nothing to say", repr(messages))

    # The same with the first track's first byte 6 s late.
    link = Link(rate_bps=1.6e6, latency_s=0.15)
    first_ms, heard_ms, seen, messages = first_visit_over_link(music_page, link, work, "late",
                                                               late_track_s=6.0)
    said = [m for m in seen.get("messages", []) if "on its way" in m]
    print("a late first track: heard at %s ms, the player was told %r"
          % (heard_ms and round(heard_ms), seen.get("messages")))
    checks.check(bool(said) and bool(heard_ms) and len(said[0]) <= 40 and seen.get("gone"),
                 "while the first track is late the player is told the music is on its way,"
                 " until it plays", "%r, heard %r, gone %r" % (seen.get("messages"), heard_ms,
                                                              seen.get("gone")))


# The track as the page put it together from its parts, beside the whole file decoded at once:
# the frames that differ, and by how much at most.
JOINED = """(async function (name) {
  const joined = new Int16Array(window.Module.FS.readFile("/disc/arrived/" + name).buffer);
  const bytes = await (await fetch(name)).arrayBuffer();
  const sound = await new OfflineAudioContext(2, 1, 44100).decodeAudioData(bytes);
  const left = sound.getChannelData(0);
  let differ = 0, most = 0;
  for (let i = 0; i < sound.length; ++i) {
    const want = Math.max(-32768, Math.min(32767, Math.round(left[i] * 32768)));
    const d = Math.abs((i < joined.length / 2 ? joined[2 * i] : 0) - want);
    if (d > 0) ++differ;
    if (d > most) most = d;
  }
  return { frames: joined.length / 2, want: sound.length, differ, most };
})(%r)"""


def check_parts_join(checks, browser, web):
    """Over a 4 Mbit/s link the first track comes in parts; put together they are the track as
    the whole file decodes, frame for frame."""
    with serve(web, Link(rate_bps=4e6)) as base:
        open_page(browser, address(base, parts="1"))
        browser.wait_for("window.vemkoPage.discState !== 'fetching' &&"
                         " window.vemkoPage.discState", 30)
        track = browser.evaluate("window.vemkoPage.discTracks['track01.opus']")
        joined = browser.evaluate(JOINED % "track01.opus")
    print("the first track in %s parts: %r" % (track and track.get("parts"), joined))
    checks.check(track and track.get("parts", 0) >= 2 and joined["frames"] == joined["want"]
                 and joined["differ"] == 0,
                 "a track decoded in parts as it comes is the whole file's sound, frame for"
                 " frame", "%r, %r" % (track, joined))


def check_cache_first(checks, web, work):
    """The first visit's files cross the link once; a return visit is served while the server
    hangs; a damaged kept file is fetched again, not served; a new build waits for the next visit
    or the player's tap on its note."""
    folder = os.path.join(work, "kept")
    shutil.copytree(web, folder, ignore=shutil.ignore_patterns("disc", "npm", "CMake*", "*.a",
                                                               "*.ninja", ".ninja*"))
    link = Link()
    browser = cdp_pipe.Browser(width=960, height=720)
    try:
        with serve(folder, link) as base:
            port = int(base.rsplit(":", 1)[1].strip("/"))
            open_page(browser, address(base))
            kept = browser.wait_for(KEPT_WHOLE, 60)
            asked = {}
            for name in link.served:
                asked[name] = asked.get(name, 0) + 1
            twice = {name: n for name, n in asked.items() if n > 1}
            checks.check(bool(kept) and not twice,
                         "a first visit's files cross the link once, and the worker keeps the"
                         " build", "kept %r, asked more than once %r" % (kept, twice))

            # A server that takes 10 s to answer anything.
            link.hang_s = 10.0
            ms = open_page(browser, address(base, visit="hung"), 9)
            link.hang_s = 0.0
            checks.check(bool(ms), "a return visit shows its first picture while the server hangs",
                         "%r ms" % ms)
            checks.goal(None, "return-hung", bool(ms) and ms < 1000, "... within 1 s",
                        "%r ms" % ms)

            # A damaged entry: the game's package cut in half. Fetched again (from the server or
            # the browser's own cache), the page shows the title as before.
            title = browser.evaluate("window.vemkoPage.readFrame().rgba")
            damaged = browser.evaluate(DAMAGE % "vemko-game.data")
            ms = open_page(browser, address(base, visit="damaged"))
            browser.wait_for("window.vemkoPage.readFrame()", 20)
            same = browser.evaluate("window.vemkoPage.readFrame().rgba") == title
            repaired = browser.wait_for(KEPT_SIZE % "vemko-game.data", 20)
            messages = browser.evaluate("window.vemkoPage.messages")
            checks.check(bool(ms) and damaged and same and bool(repaired) and not messages,
                         "a damaged kept file is fetched again, not served, and kept whole",
                         "damaged %r, title %r, kept %r, messages %r"
                         % (damaged, same, repaired, messages))

        # A new build on the server: the visit that finds it is the old build's, with a note.
        with open(os.path.join(folder, "index.html")) as f:
            page = f.read()
        with open(os.path.join(folder, "index.html"), "w") as f:
            f.write(page.replace("</body>", "<script>window.testBuild = 2;</script>\n</body>"))
        os.remove(os.path.join(folder, "index.html.gz"))
        worker_list.relist_worker(folder)
        with serve(folder, link, port) as base:
            open_page(browser, address(base, visit="new"))
            note = browser.wait_for("(window.vemkoPage.playerMessage() || '').includes('new"
                                    " version') && window.vemkoPage.playerMessage()", 30)
            build = browser.evaluate("window.testBuild || 1")
            checks.check(build == 1 and bool(note),
                         "a new build waits behind the visit that finds it, which notes it",
                         "build %r, note %r" % (build, note))
            click_message(browser)
            build = browser.wait_for("window.vemkoPage && window.vemkoPage.firstFrameMs &&"
                                     " window.testBuild", 20)
            checks.check(build == 2, "a tap on the note plays the new build", repr(build))
    finally:
        browser.close()


# The worker's build cache, once it holds each file it lists.
KEPT_WHOLE = """(async function () {
  for (const name of await caches.keys()) {
    if (!name.startsWith("vemko-") || name === "vemko-handed-over") continue;
    const cache = await caches.open(name);
    const keys = (await cache.keys()).map(function (r) { return r.url.split("/").pop(); });
    const worker = await (await fetch("service-worker.js")).text();
    const listed = Array.from(worker.matchAll(/"([^"]+)": \\[\\d+, "[0-9a-f]{64}"\\]/g),
                              function (m) { return m[1]; });
    if (listed.every(function (n) { return keys.includes(n); })) return name;
  }
  return null;
})()"""

DAMAGE = """(async function (key) {
  for (const name of await caches.keys()) {
    if (!name.startsWith("vemko-") || name === "vemko-handed-over") continue;
    const cache = await caches.open(name);
    const kept = await cache.match(key);
    const body = await kept.arrayBuffer();
    await cache.put(key, new Response(body.slice(0, body.byteLength >> 1)));
    return (await (await cache.match(key)).arrayBuffer()).byteLength === body.byteLength >> 1;
  }
  return false;
})(%r)"""

KEPT_SIZE = """(async function (key) {
  for (const name of await caches.keys()) {
    if (!name.startsWith("vemko-") || name === "vemko-handed-over") continue;
    const kept = await (await caches.open(name)).match(key);
    const listed = await (await fetch("service-worker.js")).text();
    const size = Number(new RegExp('"' + key + '": \\\\[(\\\\d+)').exec(listed)[1]);
    if (kept && (await kept.arrayBuffer()).byteLength === size) return size;
  }
  return null;
})(%r)"""


def check_bad_tracks(checks, music_page, work):
    """The first track cut off half-way on its way, the second not Opus at all: one player's
    line, the game plays to the world, and the first track's part that came is heard."""
    folder = os.path.join(work, "bad-tracks")
    shutil.copytree(music_page, folder)
    with open(os.path.join(folder, "track02.opus"), "wb") as f:
        f.write(b"OggS" + os.urandom(200000))
    # A link slow enough that the page reads what comes before the break (a browser drops what
    # it holds unread of an answer that breaks off).
    link = Link(rate_bps=8e6)
    link.cut = {"track01.opus": os.path.getsize(os.path.join(folder, "track01.opus")) // 2}
    browser = cdp_pipe.Browser(width=960, height=720)
    try:
        with serve(folder, link) as base:
            open_watched(browser, address(base, music="bad"))
            state = browser.wait_for("window.vemkoPage.discState !== 'fetching' &&"
                                     " window.vemkoPage.discState", 30)
            press(browser, "Shift")
            browser.wait_for("!!window.vemkoPage.output()", 20)
            browser.evaluate(LISTEN)
            to_the_world(browser)
            heard = browser.wait_for("window.testHeardAt", 10)
            seen = browser.evaluate("window.testSeen")
            messages = browser.evaluate("window.vemkoPage.messages")
    finally:
        browser.close()
    music = [m for m in messages if "music" in m]
    told = [m for m in seen["messages"] if "music" in m]
    print("bad tracks: %r; the player was told %r" % (music, told))
    checks.check(state == "missing" and len(music) == 1 and len(told) == 1 and len(told[0]) <= 80
                 and "vemko" not in told[0] and ".opus" not in told[0],
                 "a track cut short and one not decodable give one short line for the player,"
                 " the details in the console", "%r, %r, %r" % (state, music, told))
    checks.check(bool(heard), "... and the part of the first track that came is heard",
                 repr(heard))


def music_page(web, folder, work):
    """The page as built, its game's logo sound too short to play, and its disc's tracks a tone
    (441 Hz, compressed as the build's: Ogg Opus at 96 kbit/s, as long as the tracks), its worker
    listing them."""
    shutil.copytree(web, folder, ignore=shutil.ignore_patterns("disc", "npm", "CMake*", "*.a",
                                                               "*.ninja", ".ninja*"))
    root = os.path.join(work, "quiet-game")
    native_game = os.path.join(os.path.dirname(os.path.abspath(web)), "build", "game")
    shutil.copytree(native_game, root, ignore=shutil.ignore_patterns(".built"))
    # Too short to play: the game plays nothing for it.
    write_tone(os.path.join(root, "data", "wavs", "Quorlin.WAV"), 0)
    subprocess.run([sys.executable, file_packager(), "vemko-game.data", "--preload",
                    root + "@/game", "--js-output=vemko-game.js"], cwd=folder, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for name in ("vemko-game.data.gz", "vemko-game.js.gz"):
        os.remove(os.path.join(folder, name))
    subprocess.run(["gzip", "-9", "-n", "-k", "-f", "vemko-game.data", "vemko-game.js"],
                   cwd=folder, check=True)
    with open(os.path.join(web, "disc", "vemko.table")) as table:
        for line in table:
            words = line.split()
            if words and words[0] == "track" and words[2] == "audio":
                seconds = (int(words[5]) - int(words[3])) * 588 / 44100
                subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                                "aevalsrc=0.25*sin(2*PI*%g*t):s=44100:d=%.6f" % (TONE_HZ, seconds),
                                "-ac", "2", "-c:a", "libopus", "-b:a", "96k", "-f", "ogg",
                                os.path.join(folder, words[6])], check=True,
                               stdin=subprocess.DEVNULL)
    worker_list.relist_worker(folder)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.web, "index.html")):
        print("no browser build in %s (./web.sh makes it)" % args.web)
        return 1
    if cdp_pipe.chromium_path() is None:
        print("no Chromium (apt-get install chromium)")
        return 1
    checks = Checks()
    work = tempfile.mkdtemp(prefix="vemko-page-test-")
    browser = None
    try:
        music = os.path.join(work, "music")
        music_page(args.web, music, work)
        browser = cdp_pipe.Browser(width=960, height=720)
        with serve(args.web, Link()) as base:
            check_touch_screens(checks, browser, base)
            check_messages(checks, browser, base)
        check_parts_join(checks, browser, args.web)
        browser.close()
        browser = None
        check_slow_link(checks, music, work)
        check_bad_tracks(checks, music, work)
        check_cache_first(checks, args.web, work)
    finally:
        if browser:
            browser.close()
        shutil.rmtree(work, ignore_errors=True)
    if checks.missed:
        print("%d speed goals missed (not failed: bench/page_goals.sh holds them)" % checks.missed)
    print("%d passed, %d failed" % (checks.passed, checks.failed))
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
