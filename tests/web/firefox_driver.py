"""Firefox ESR, headless, driven through WebDriver BiDi over its WebSocket on localhost (a port of
its own choosing): Debian's firefox-esr, a profile of the test's own."""

import json
import os
import re
import select
import shutil
import subprocess
import tempfile
import threading
import time

import websocket_client
from page_driver import WEBDRIVER_KEYS, PageDriver

BINARY = "/usr/bin/firefox-esr"

# A profile that asks nothing of the network and never stops to ask the player.
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "extensions.update.enabled": False,
}


def available():
    return os.access(BINARY, os.X_OK)


class Browser(PageDriver):
    name = "Firefox ESR"
    lacks = {"touch": "WebDriver BiDi in this Firefox emulates no touch screen"}

    def __init__(self, width=960, height=720, profile=None):
        # A profile given is the caller's, kept after close (a browser started again on it, as a
        # player's is); otherwise one of the test's own, gone with the browser.
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="vemko-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in PREFERENCES.items():
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        env = dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1")
        if os.getuid() == 0:
            # Its content processes' sandbox cannot start as root; only then does it go without.
            env["MOZ_DISABLE_CONTENT_SANDBOX"] = "1"
        self.process = subprocess.Popen(
            [BINARY, "--headless", "--no-remote", "--profile", self.profile,
             "--remote-debugging-port", "0", "--width", str(width), "--height", str(height),
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        address = self._listening_address(60.0)
        self._socket = websocket_client.WebSocket(address + "/session")
        self._next_id = 0
        self.events = []
        self.call("session.new", {"capabilities": {"alwaysMatch": {"acceptInsecureCerts": False}}})
        tree = self.call("browsingContext.getTree", {})
        self.context = tree["contexts"][0]["context"]
        self.call("browsingContext.setViewport",
                  {"context": self.context, "viewport": {"width": width, "height": height}})

    def _listening_address(self, timeout_s):
        """Where its BiDi server listens, from the line it writes on start."""
        end = time.monotonic() + timeout_s
        said = b""
        while time.monotonic() < end:
            ready, _, _ = select.select([self.process.stderr], [], [], 0.5)
            if ready:
                chunk = os.read(self.process.stderr.fileno(), 4096)
                if not chunk:
                    break
                said += chunk
                found = re.search(rb"WebDriver BiDi listening on (ws://[0-9.:\[\]a-z]+)", said)
                if found:
                    # The rest of what it says is read and dropped, so that it never blocks on a
                    # full pipe.
                    threading.Thread(target=self.process.stderr.read, daemon=True).start()
                    return found.group(1).decode()
        self.process.kill()
        raise RuntimeError("Firefox did not start its WebDriver BiDi server: %r" % said[-2000:])

    def call(self, method, params):
        self._next_id += 1
        self._socket.send(json.dumps({"id": self._next_id, "method": method, "params": params}))
        while True:
            try:
                reply = json.loads(self._socket.receive())
            except TimeoutError as error:
                raise TimeoutError("Firefox did not answer %s (%s) in time" % (
                    method, json.dumps(params)[:200])) from error
            if reply.get("id") == self._next_id:
                if reply.get("type") == "error":
                    raise RuntimeError("%s: %s %s" % (method, reply.get("error"),
                                                      reply.get("message")))
                return reply.get("result", {})
            self.events.append(reply)

    def navigate(self, address):
        self.call("browsingContext.navigate",
                  {"context": self.context, "url": address, "wait": "none"})

    def evaluate(self, expression):
        # Through JSON, so that the value comes back as it would from any other engine.
        result = self.call("script.evaluate", {
            "expression": "(async function () { const v = await (%s);"
                          " return v === undefined ? undefined : JSON.stringify(v); })()"
                          % expression,
            "target": {"context": self.context}, "awaitPromise": True,
            "resultOwnership": "none", "userActivation": False})
        if result.get("type") == "exception":
            raise RuntimeError("page: %s" % result["exceptionDetails"].get("text"))
        value = result["result"]
        return json.loads(value["value"]) if value.get("type") == "string" else None

    def press(self, key):
        point = WEBDRIVER_KEYS[key]
        self.call("input.performActions", {"context": self.context, "actions": [
            {"type": "key", "id": "keyboard",
             "actions": [{"type": "keyDown", "value": point}, {"type": "keyUp", "value": point}]}]})

    def close(self):
        try:
            # A browser that stopped answering is not waited for long.
            self._socket.set_timeout(10)
            self.call("browser.close", {})
        except Exception:
            pass
        try:
            self._socket.close()
        except Exception:
            pass
        try:
            self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)
