"""WebKitGTK's MiniBrowser, driven through Debian's WebKitWebDriver: classic W3C WebDriver over
HTTP on localhost, on a free port. It draws on the X display the caller gives it (DISPLAY: a
virtual one in the tests) and plays through the sound server the caller points it at."""

import glob
import json
import os
import socket
import subprocess
import time
import urllib.error
import urllib.request

from page_driver import WEBDRIVER_KEYS, PageDriver

DRIVER = "/usr/bin/WebKitWebDriver"


def mini_browser():
    found = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
    return found[-1] if found else None


def available():
    return os.access(DRIVER, os.X_OK) and mini_browser() is not None


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser(PageDriver):
    name = "WebKitGTK"
    lacks = {"touch": "WebKitGTK's WebDriver emulates no touch screen"}
    # Goals this engine does not meet yet, each with the reason found, said beside a miss
    # (page_checks.Checks.goal; a miss fails only where goals hold). Its sound goes on the context's
    # timeline (sound_schedule.js), which its render bursts call for: none of these bounds is met
    # in every run.
    falls_short = {
        "busy-page": "the level (130-150 ms) covers the busy page's 100 ms turns, but in about"
                     " half the runs its page's thread misses one turn in the 20 s: one dropout"
                     " of 100-125 ms",
        "new-game-latency": "its target as the world is entered is 85-120 ms (render bursts of"
                            " 2048-2688 frames then, and the entry's hold): medians of 66-116 ms,"
                            " and now and then one key of the three heard late or not measured",
        "world-waiting": "its render bursts of 1536-3712 frames while the disc is still decoded"
                         " keep its target at 55-110 ms, and the level saws a block and half a"
                         " burst above it: 66-76 ms in most runs, 159 ms in one of four",
        "start-dropouts": "its page's thread held while the world is entered, with render bursts"
                          " of 2048-2688 frames then: a dropout as the music starts in about one"
                          " run in five (2 of 9)",
        "world-latency": "the same bursts while the disc is still decoded keep its target at"
                         " 55-110 ms: a key's sound 49-71 ms after the key in four runs, over"
                         " 100 ms in some runs before",
    }

    def __init__(self, width=960, height=720):
        env = dict(os.environ)
        if os.getuid() == 0:
            # Its web process's sandbox (bubblewrap) cannot start as root; only then does it go
            # without.
            env["WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS"] = "1"
        # The port is free when asked; another program that took it since makes the driver fail
        # to start, and the next port is tried.
        for _ in range(5):
            self.port = free_port()
            self.process = subprocess.Popen([DRIVER, "--host=127.0.0.1", "--port=%d" % self.port],
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL, env=env)
            if self._listening(10.0):
                break
            self.process.kill()
            self.process.wait()
        else:
            raise RuntimeError("WebKitWebDriver did not start")
        self.base = "http://127.0.0.1:%d" % self.port
        reply = self._request("POST", "/session", {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": mini_browser(), "args": ["--automation"]},
            "pageLoadStrategy": "none"}}})
        self.session = reply["sessionId"]
        self._request("POST", self._in_session("/timeouts"), {"script": 60000})
        self._request("POST", self._in_session("/window/rect"), {"width": width, "height": height})

    def _listening(self, timeout_s):
        end = time.monotonic() + timeout_s
        while time.monotonic() < end:
            if self.process.poll() is not None:
                return False
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return True
            except OSError:
                time.sleep(0.05)
        return False

    def _in_session(self, path):
        return "/session/%s%s" % (self.session, path)

    def _request(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=70) as answer:
                return json.loads(answer.read()).get("value")
        except urllib.error.HTTPError as error:
            detail = json.loads(error.read() or b"{}").get("value", {})
            raise RuntimeError("%s %s: %s %s" % (method, path, detail.get("error"),
                                                 detail.get("message")))

    def navigate(self, address):
        self._request("POST", self._in_session("/url"), {"url": address})

    def evaluate(self, expression):
        script = ("const done = arguments[arguments.length - 1];"
                  " Promise.resolve().then(function () { return (%s); }).then("
                  " function (v) { done({ value: v === undefined ? null : v }); },"
                  " function (e) { done({ error: String(e) }); });" % expression)
        reply = self._request("POST", self._in_session("/execute/async"),
                              {"script": script, "args": []})
        if reply is None:
            return None
        if "error" in reply:
            raise RuntimeError("page: %s" % reply["error"])
        return reply.get("value")

    def press(self, key):
        point = WEBDRIVER_KEYS[key]
        self._request("POST", self._in_session("/actions"), {"actions": [
            {"type": "key", "id": "keyboard",
             "actions": [{"type": "keyDown", "value": point}, {"type": "keyUp", "value": point}]}]})

    def close(self):
        try:
            self._request("DELETE", self._in_session(""))
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
