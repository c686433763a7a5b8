"""The browser test's checks that every engine runs, over the driver of page_driver.py: the page
served on localhost against the headless host of the desktop build, and its sound as the page's
own output has it (recorded in the page by a worklet of the test's own)."""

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
import threading
import time
import urllib.parse
import wave

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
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
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A page left while the disc still comes drops its connection: not the server's fault.
        if not isinstance(sys.exc_info()[1], (ConnectionError, BrokenPipeError)):
            super().handle_error(request, client_address)


@contextlib.contextmanager
def serve(folder, port=0, handler=QuietHandler):
    """A static server for the folder on localhost (port 0: a free port), answering through
    `handler` (a request handler class that serves a directory); yields the base address."""
    server = QuietServer(("127.0.0.1", port), functools.partial(handler, directory=folder))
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
def open_page(browser, address, timeout_s=30):
    """Milliseconds from navigation start to the first picture of a new load of the page."""
    browser.navigate("about:blank")
    browser.wait_for("location.href === 'about:blank'", timeout_s)
    browser.navigate(address)
    return browser.wait_for("location.href === %r && window.vemkoPage &&"
                            " window.vemkoPage.firstFrameMs" % address, timeout_s)


def run_script(browser, base, script):
    """The page's shots after the script ran to its end."""
    return run_script_at(browser, page_address(base, keys=script))


def run_script_at(browser, address):
    """The page's end and its shots, once the script in the address ran to its end."""
    browser.navigate("about:blank")
    browser.wait_for("location.href === 'about:blank'", 10)
    browser.navigate(address)
    finished = browser.wait_for("location.href === %r && window.vemkoPage &&"
                                " window.vemkoPage.finishedWith" % address, 60)
    return finished, browser.evaluate("window.vemkoPage.shots")


def press_and_settle(browser, shown, key):
    """Presses a key as the player would; the picture once it changed from `shown`."""
    browser.press(key)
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


DISC_TONE_HZ = 441.0
DISC_TONE_AMPLITUDE = 8000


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


def play_to_world_and_listen(browser, seconds=1.0, until_heard=True):
    """From the title to the world by four Enters; past the world's first sound, the pitch of
    the music alone, as heard_pitch_hz gives it, with the picture shown. With until_heard, a
    page still silent then is listened to again until its music is heard, for up to 20 s: a busy
    machine may take that long to decode a track, where the music is the check, not its speed."""
    frame = browser.evaluate("window.vemkoPage.readFrame()")
    for _ in range(4):
        frame = press_and_settle(browser, frame, "Enter")
    time.sleep(3.0)
    heard = heard_pitch_hz(browser, seconds)
    deadline = time.monotonic() + 20.0
    while until_heard and heard[1] <= DISC_TONE_AMPLITUDE / 20 and time.monotonic() < deadline:
        heard = heard_pitch_hz(browser, seconds)
    return heard, frame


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
    """The pitch of what the page sends to its speakers over the next seconds, from the periods
    between its rising zero crossings; with the largest sample and the rate it was heard at. A
    dropout breaks the periods around it and is left out of the pitch (the sound-in-time check
    counts dropouts); what is left out is said."""
    browser.evaluate(HEAR)
    time.sleep(seconds)
    heard = browser.evaluate("window.testHeard")
    left = heard["samples"]
    peak = max((abs(v) for v in left), default=0)
    span = sounding_span(left, peak * 0.5) if peak > 0 else None
    if span is None:
        return 0.0, peak, heard["rate"]
    crossings = upward_crossings(left, span[0], span[1])
    periods = [b - a for a, b in zip(crossings, crossings[1:])]
    if not periods:
        return 0.0, peak, heard["rate"]
    typical = statistics.median(periods)
    whole = [p for p in periods if abs(p - typical) <= 0.02 * typical]
    if len(whole) < len(periods):
        print("  %d of the %d periods heard broken (a dropout or a splice), left out of the pitch"
              % (len(periods) - len(whole), len(periods)))
    pitch = heard["rate"] * len(whole) / sum(whole) if len(whole) * 2 >= len(periods) else 0.0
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


def check_second_visit(checks, engine, web, work, expected):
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
    browser = engine.Browser(width=960, height=720)
    try:
        with serve(folder) as base:
            port = int(base.rsplit(":", 1)[1].strip("/"))
            open_page(browser, page_address(base))
            first = tracks[0][0]
            arrived = browser.wait_for("window.vemkoPage.discTracks[%r]" % first, 30)
            (pitch, peak, rate), frame = play_to_world_and_listen(browser)
            checks.check(rgb_of(frame) == expected["world"],
                         "a first visit's four Enters reach the world, as headless")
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
        # Where nothing is heard: whether the listener heard anything at all, and what the page's
        # sound (the blocks the game handed it) and drive were doing.
        state = browser.evaluate(
            "JSON.stringify({heard: window.testHeard.samples.length,"
            " context: window.vemkoPage.output().context.state,"
            " blocks: window.vemkoPage.soundBlocks, playing: window.vemkoPage.soundPlaying(),"
            " level: window.vemkoPage.soundLevel(),"
            " track: window.vemkoPage.discFileState(%r), messages: window.vemkoPage.messages})"
            % tracks[0][0])
        checks.check(abs(pitch - DISC_TONE_HZ) <= RATE_TOLERANCE * DISC_TONE_HZ and
                     peak > DISC_TONE_AMPLITUDE / 20,
                     "the disc's music is heard in the page's output at its pitch (within 0.25 %)",
                     "%.2f Hz, peak %d; %s" % (pitch, peak, state))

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


def check_whole_disc_table(checks, engine, web, work, expected, vemko, native_disc):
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
    browser = engine.Browser(width=960, height=720)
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


def check_missing_track(checks, engine, web, work, expected):
    """The page whose first track's file cannot be had: said once, the other tracks still come,
    and the game plays on to the world, silent where that track would sound (a browser of its
    own, with Web Audio)."""
    no_music = os.path.join(work, "no-music")
    tracks = disc_tracks(web)
    shutil.copytree(web, no_music, ignore=shutil.ignore_patterns(
        tracks[0][0], "*.gz", "disc", "npm", "CMake*", "*.a", "*.ninja", ".ninja*"))
    browser = engine.Browser(width=960, height=720)
    try:
        with serve(no_music) as base:
            open_page(browser, page_address(base, music="none"))
            state = browser.wait_for("window.vemkoPage.discState === 'missing' && 'missing'", 20)
            came = browser.evaluate("Object.keys(window.vemkoPage.discTracks)")
            (_, peak, _), frame = play_to_world_and_listen(browser, until_heard=False)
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
# The most sound the page may keep waiting for its output.
KEPT_WAITING_BOUND_MS = 100
MUSIC_S = 20.0


def music_after_enter(browser):
    """Enter, pressed once the recording is quiet, where it starts the music: milliseconds from
    the key to the music's first loud frame at the page's output, and the dropouts in the 0.8 s
    after it; None for the time where it was not quiet before the key or no music came."""
    browser.wait_for(QUIET_NOW, 20)
    browser.press("Enter")
    time.sleep(0.8)
    key = browser.evaluate("window.testRecord.keyFrame")
    heard = browser.evaluate("(%s)(%d, %d)" % (HEARD, key or 0, 8820))
    rate = browser.evaluate("window.testRecord.rate")
    if key is None or heard["firstLoud"] is None or heard["before"] >= LOUD:
        return None, heard["dropouts"]
    return 1000.0 * (heard["firstLoud"] - key) / rate, heard["dropouts"]


def most_kept_waiting(browser, seconds=1.0):
    """The page's own figures over a second: the most sound it kept waiting, and its target then
    (in ms)."""
    level = target = 0.0
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        stats = browser.evaluate("window.vemkoPage.soundStats()")
        if stats["levelMs"] >= level:
            level, target = stats["levelMs"], stats["targetMs"]
        time.sleep(0.1)
    return level, target


def pause_menu_choice(browser, frame, item):
    """From the world, Esc and the pause menu's item (Down from the first), not yet chosen: the
    picture with it highlighted."""
    frame = press_and_settle(browser, frame, "Escape")
    for _ in range(item - 1):
        frame = press_and_settle(browser, frame, "ArrowDown")
    return frame


# The pause menu's items that start and stop the CD's music.
PAUSE_MUSIC_ON = 4
PAUSE_MUSIC_OFF = 5


def check_sound_in_time(checks, engine, web, work, quiet_root):
    """The page's sound keeps time: from the New Game key to the music's first frame at the
    page's output within 100 ms (median of 3 fresh pages); then on a page where the player goes
    straight on to the world while the disc still comes, the page keeps at most 100 ms of sound
    waiting in the world, and the pause menu's "music on" key reaches the output within 100 ms
    too (median of 3); then no dropout comes in 20 s of music while other work blocks the page's
    thread for 80 ms in every 100. The game's logo sound is too short to play, so the menu is
    quiet until the key; the disc is the tone."""
    folder = os.path.join(work, "music-page")
    page_folder(web, folder, quiet_root, file_packager())
    write_tone_tracks(folder, disc_tracks(web))
    latencies = []
    start_dropouts = 0  # in the music's first 0.8 s, the world's entry with it
    browser = engine.Browser(width=960, height=720)
    with contextlib.closing(browser), serve(folder) as base:
        for run in range(3):
            open_page(browser, page_address(base, music=str(run)))
            browser.wait_for("window.vemkoPage.discState === 'arrived'", 20)
            frame = browser.evaluate("window.vemkoPage.readFrame()")
            for _ in range(3):
                frame = press_and_settle(browser, frame, "Enter")
            browser.wait_for("window.vemkoPage.soundRate() > 0", 20)
            browser.evaluate(RECORD)
            # The menu's own sound ends; the quiet after it is recorded.
            ms, dropouts = music_after_enter(browser)
            if ms is not None:
                latencies.append(ms)
                start_dropouts += dropouts
        stats = browser.evaluate("window.vemkoPage.soundStats()")
        median_ms = statistics.median(latencies) if len(latencies) == 3 else float("inf")
        print("New Game key to the music at the page's output: %s ms, median %.0f ms; the page"
              " keeps %.0f ms waiting (its target %.0f ms); the context adds %.0f + %.0f ms for"
              " its device" % (", ".join("%.0f" % ms for ms in latencies), median_ms,
                               stats["levelMs"], stats["targetMs"], stats["baseLatencyMs"],
                               stats["outputLatencyMs"]))
        checks.check(bool(latencies), "the New Game key starts the music in the page's output",
                     "no key of the three heard")
        checks.goal(engine, "new-game-latency", median_ms <= SOUND_LATENCY_BOUND_MS,
                    "the New Game key's music reaches the page's output within %d ms (median"
                    " of 3)" % SOUND_LATENCY_BOUND_MS, "%r ms" % latencies)
        checks.goal(engine, "start-dropouts", len(latencies) == 3 and start_dropouts == 0,
                    "the music starts without a dropout while the world is entered",
                    "%d dropouts" % start_dropouts)

        # A player who goes straight on: New Game once the first track has arrived, the rest of
        # the disc still coming (and being decoded) while the world is entered. From here on the
        # recording runs in the world.
        first_track = disc_tracks(web)[0][0]
        open_page(browser, page_address(base, music="straight"))
        browser.wait_for("window.vemkoPage.discTracks[%r]" % first_track, 20)
        frame = browser.evaluate("window.vemkoPage.readFrame()")
        for _ in range(3):
            frame = press_and_settle(browser, frame, "Enter")
        browser.wait_for("window.vemkoPage.soundRate() > 0", 20)
        browser.evaluate(RECORD)
        coming = browser.evaluate("window.vemkoPage.discState")
        straight_ms, _ = music_after_enter(browser)
        print("straight on (the disc %s at New Game): the key to the music at the page's output"
              " %s ms" % (coming, "%.0f" % straight_ms if straight_ms is not None else "-"))

        # What the page keeps waiting once the world's entry has passed.
        time.sleep(4.0)
        world_level, world_target = most_kept_waiting(browser)

        # In the world: the music off through the pause menu, and on again, the key timed.
        world = []
        frame = browser.evaluate("window.vemkoPage.readFrame()")
        for _ in range(3):
            frame = pause_menu_choice(browser, frame, PAUSE_MUSIC_OFF)
            frame = press_and_settle(browser, frame, "Enter")
            frame = pause_menu_choice(browser, frame, PAUSE_MUSIC_ON)
            ms, _ = music_after_enter(browser)
            if ms is not None:
                world.append(ms)
            frame = browser.evaluate("window.vemkoPage.readFrame()")
        world_ms = statistics.median(world) if len(world) == 3 else float("inf")
        print("in the world, the pause menu's music-on key to the music at the page's output:"
              " %s ms, median %.0f ms" % (", ".join("%.0f" % ms for ms in world), world_ms))
        checks.check(bool(world), "in the world the pause menu's music-on key starts the music",
                     "no key of the three heard")
        checks.goal(engine, "world-latency", world_ms <= SOUND_LATENCY_BOUND_MS,
                    "in the world a key's sound reaches the page's output within %d ms (the"
                    " pause menu's music on, median of 3)" % SOUND_LATENCY_BOUND_MS,
                    "%r ms" % world)

        # The music goes on; the page's thread is kept busy, the page finds its new target, and
        # then 20 s of music are recorded.
        browser.evaluate(BUSY)
        time.sleep(2.0)
        start = browser.evaluate("Math.round(window.vemkoPage.output().context.currentTime *"
                                 " window.testRecord.rate)")
        dry_before = browser.evaluate("window.vemkoPage.soundStats().dryRuns")
        browser.evaluate("window.vemkoPage.blockWaitMostMs = 0")
        time.sleep(MUSIC_S - 1.0)
        busy_level, busy_target = most_kept_waiting(browser)
        heard = browser.evaluate("(%s)(%d, 0)" % (HEARD, start))
        waited_ms = browser.evaluate("window.vemkoPage.blockWaitMostMs")
        burst = browser.evaluate("window.vemkoPage.soundBurst()")
        browser.evaluate("clearInterval(window.testBusy)")
        rate = browser.evaluate("window.testRecord.rate")
        span_s = ((heard["lastLoud"] - heard["firstLoud"]) / rate
                  if heard["firstLoud"] is not None else 0.0)
        print("music under a busy page (80 ms of 100): %.1f s heard, %d dropouts (longest %d"
              " frames) %r; the player ran dry %d times before"
              % (span_s, heard["dropouts"], heard["longest"], heard["some"], dry_before))
        # What the page's own lateness does not show: how long its blocks took to reach the
        # player, and how much the browser renders at once.
        feeding = browser.evaluate("window.vemkoPage.soundStats().feeding")
        print("  the page's blocks reached the player at most %.0f ms after they were posted; the"
              " player's render bursts: %d frames; the sound goes %s" % (
                  waited_ms, burst, "on the context's timeline" if feeding == "scheduled"
                  else "through the worklet's port"))
        checks.check(span_s >= MUSIC_S - 1,
                     "the music plays on for %.0f s while the page's thread is busy" % MUSIC_S,
                     "%.1f s heard" % span_s)
        checks.goal(engine, "busy-page", heard["dropouts"] == 0 and heard["gaps"] == 0,
                    "no dropout in %.0f s of music while the page's thread is busy 80 ms in"
                    " every 100" % MUSIC_S,
                    "%.1f s heard, %d dropouts, %r" % (span_s, heard["dropouts"], heard["some"]))
        # With its thread held 80 ms at a time the page must keep more than that waiting or run
        # dry: what it keeps then is a figure, the dropouts above its check.
        print("sound the page keeps waiting in the world: at most %.0f ms 5 s after New Game (its"
              " target %.0f ms), %.0f ms at the end of the busy 20 s (target %.0f ms)"
              % (world_level, world_target, busy_level, busy_target))
        checks.goal(engine, "world-waiting", world_level <= KEPT_WAITING_BOUND_MS,
                    "in the world the page keeps at most %d ms of sound waiting"
                    % KEPT_WAITING_BOUND_MS, "%.0f ms" % world_level)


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


def page_folder(web, folder, game_root=None, packager=None, resampler=True, disc=True):
    """The page as built, in its own folder: without its game package, or with game_root's;
    without the resampler's files if resampler is False, and without the disc's tracks if disc
    is False."""
    os.makedirs(folder)
    for name in os.listdir(web):
        # Sent as they are: a gzipped file beside one made again here would be the old one.
        if name.endswith(".gz"):
            continue
        if (name.startswith("vemko") and name != "vemko-game.data"
                or name in ("index.html", "sound_worklet.js", "page_volume.js", "sound_schedule.js")
                or disc and name.endswith(".opus")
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


# A speed goal (how soon a picture or a sound comes, how much sound waits, dropouts while the
# machine is busy) depends on the machine as much as on the page: in the test suite a missed goal
# is said, "MISSED", and fails nothing; the benchmarks (bench/page_goals.sh) run the same checks
# with VEMKO_GOALS=hold, where a missed goal fails. What the page does (the picture it shows, the
# sound it plays, the pitch of the music) is checked either way.
GOALS_HOLD = os.environ.get("VEMKO_GOALS") == "hold"


class Checks:
    def __init__(self):
        self.passed = 0
        self.failed = 0
        self.missed = 0

    def goal(self, engine, bound, ok, what, detail=""):
        """A speed goal: met, an ordinary check; missed, said and counted, and failed only where
        goals hold. An engine's driver may say why it is known to miss one (`falls_short`)."""
        why = getattr(engine.Browser, "falls_short", {}).get(bound) if engine else None
        if ok or GOALS_HOLD:
            self.check(ok, what, detail)
            if why is not None:
                print("        (%s %s: %s)" % ("met, though known to fall short in" if ok
                                               else "known in", engine.Browser.name, why))
            return
        self.missed += 1
        print("MISSED  goal: %s: %s%s" % (what, detail, " (known in %s: %s)"
                                          % (engine.Browser.name, why) if why else ""))
        sys.stdout.flush()

    def counts(self):
        return self.passed, self.failed, self.missed

    def restore(self, counts):
        self.passed, self.failed, self.missed = counts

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




# A fresh page's first picture, from navigation start, on a machine running other builds beside.
FIRST_PICTURE_MS = 2000


def check_first_picture_and_keys(checks, engine, web, expected):
    """A first visit: the title picture within 2 s of navigation start, as the headless host
    shows it, and no sound yet; the player's Enter shows the second picture and starts the sound
    through Web Audio. A key script in the page address gives the same shots as the same script
    headless."""
    browser = engine.Browser(width=960, height=720)
    with contextlib.closing(browser), serve(web) as base:
        ms = open_page(browser, page_address(base, first="1"))
        time.sleep(0.5)
        title = browser.evaluate("window.vemkoPage.readFrame()")
        print("first picture of a first visit: %s ms after navigation start"
              % ("%.0f" % ms if ms else "none"))
        checks.check(bool(ms) and title is not None and rgb_of(title) == expected["title"],
                     "a first visit shows the title picture", "%r ms" % ms)
        checks.goal(engine, "first-picture", bool(ms) and ms < FIRST_PICTURE_MS,
                    "... within %.0f s" % (FIRST_PICTURE_MS / 1000), "%r ms" % ms)
        state = browser.evaluate("window.vemkoPage.audioState()")
        checks.check(state == "not started", "no sound before the player's first key", state)
        second = press_and_settle(browser, title, "Enter") if title else None
        checks.check(second is not None and rgb_of(second) == expected["second"],
                     "Enter on the page shows the second picture")
        playing = browser.wait_for("window.vemkoPage.audioState() === 'running' &&"
                                   " window.vemkoPage.soundBlocks", 20)
        checks.check(bool(playing), "the first key starts Web Audio and the mixer's sound plays",
                     "%s, %r blocks" % (browser.evaluate("window.vemkoPage.audioState()"),
                                        browser.evaluate("window.vemkoPage.soundBlocks")))

        finished, shots = run_script(browser, base, SCRIPT)
        checks.check(bool(finished) and finished["status"] == 2,
                     "the script runs to its end in the page (status 2, as headless)",
                     repr(finished))
        same_shots(checks, "key script", shots, expected)
