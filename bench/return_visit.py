#!/usr/bin/env python3
"""The page's first picture on a return visit, after the browser was started again, beside a
fresh visit's: milliseconds from navigation to the first picture (the page's firstFrameMs),
served from loopback by the test server of tests/web/page_test.py.

  fresh      a browser with an empty profile: nothing kept
  online     the profile of a first visit whose service worker kept the build, the browser
             started again on it for each run, the server up
  offline    the same with the server gone

Chromium is driven through tests/web/cdp_pipe.py, Firefox (Debian's firefox-esr, headless)
through its Marionette protocol on a free loopback port.

Usage: bench/return_visit.py [BUILD_WEB] [--runs N] [--browsers chromium,firefox]"""

import argparse
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import cdp_pipe  # noqa: E402
import page_test  # noqa: E402

FIRST_PICTURE = "return window.vemkoPage && window.vemkoPage.firstFrameMs"


class Chromium:
    name = "Chromium"

    def __init__(self, profile):
        self.browser = cdp_pipe.Browser(profile=profile)

    def visit(self, url):
        return page_test.open_page(self.browser, url)

    def evaluate(self, expression):
        return self.browser.evaluate(expression)

    def close(self):
        self.browser.close()


class Firefox:
    """Headless firefox-esr on a profile, driven through Marionette: length-prefixed JSON,
    [0, id, command, parameters] answered by [1, id, error, result]."""
    name = "Firefox"

    def __init__(self, profile):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            for key, value in (("marionette.port", port),
                               ("browser.shell.checkDefaultBrowser", False),
                               ("datareporting.policy.dataSubmissionEnabled", False),
                               ("toolkit.telemetry.reportingpolicy.firstRun", False),
                               ("browser.startup.homepage_override.mstone", "ignore"),
                               ("app.update.auto", False),
                               ("media.autoplay.default", 0)):
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(key), json.dumps(value)))
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--marionette", "--no-remote", "--profile", profile,
             "about:blank"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, env=dict(os.environ, MOZ_HEADLESS="1"))
        end = time.monotonic() + 30
        while True:
            try:
                self.socket = socket.create_connection(("127.0.0.1", port), timeout=60)
                break
            except OSError:
                if time.monotonic() > end:
                    raise
                time.sleep(0.1)
        self.buffer = b""
        self.next_id = 0
        self._read()  # the server's hello
        self.call("WebDriver:NewSession", {"capabilities": {"pageLoadStrategy": "none"}})

    def _read(self):
        while b":" not in self.buffer:
            self.buffer += self.socket.recv(65536)
        length, rest = self.buffer.split(b":", 1)
        while len(rest) < int(length):
            rest += self.socket.recv(65536)
        self.buffer = rest[int(length):]
        return json.loads(rest[:int(length)])

    def call(self, command, parameters=None):
        self.next_id += 1
        message = json.dumps([0, self.next_id, command, parameters or {}]).encode()
        self.socket.sendall(str(len(message)).encode() + b":" + message)
        while True:
            reply = self._read()
            if reply[0] == 1 and reply[1] == self.next_id:
                if reply[2]:
                    raise RuntimeError("%s: %s" % (command, reply[2]))
                return reply[3]

    def evaluate(self, expression):
        return self.call("WebDriver:ExecuteScript",
                         {"script": "return (%s);" % expression, "args": []})["value"]

    def visit(self, url, timeout_s=30):
        self.call("WebDriver:Navigate", {"url": "about:blank"})
        self.call("WebDriver:Navigate", {"url": url})
        end = time.monotonic() + timeout_s
        while time.monotonic() < end:
            try:
                value = self.call("WebDriver:ExecuteScript",
                                  {"script": "return location.href === arguments[0] &&"
                                             " window.vemkoPage && window.vemkoPage.firstFrameMs",
                                   "args": [url]})["value"]
            except RuntimeError:
                value = None  # the page between two documents
            if value:
                return value
            time.sleep(0.02)
        return None

    def close(self):
        try:
            self.call("Marionette:Quit")
        except Exception:
            pass
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def kept_whole(browser, timeout_s=60):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        if browser.evaluate(page_test.KEPT_WHOLE):
            return True
        time.sleep(0.2)
    return False


def measure(kind, web, runs, work):
    """(fresh, online, offline) first-picture times in ms, each a list of runs."""
    fresh = []
    with page_test.serve(web, page_test.Link()) as base:
        port = int(base.rsplit(":", 1)[1].strip("/"))
        for run in range(runs):
            profile = tempfile.mkdtemp(prefix="vemko-fresh-", dir=work)
            browser = kind(profile)
            try:
                fresh.append(browser.visit(page_test.address(base, fresh=str(run))))
            finally:
                browser.close()
                shutil.rmtree(profile, ignore_errors=True)
        profile = tempfile.mkdtemp(prefix="vemko-kept-", dir=work)
        browser = kind(profile)
        try:
            browser.visit(page_test.address(base))
            if not kept_whole(browser):
                raise RuntimeError("%s: the worker did not keep the build" % kind.name)
        finally:
            browser.close()
        online = [restarted_visit(kind, profile, base, "online%d" % run) for run in range(runs)]
    offline = [restarted_visit(kind, profile, "http://127.0.0.1:%d/" % port, "offline%d" % run)
               for run in range(runs)]
    return fresh, online, offline


def restarted_visit(kind, profile, base, name):
    browser = kind(profile)
    try:
        return browser.visit(page_test.address(base, visit=name))
    finally:
        browser.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("web", nargs="?", default=os.path.join(here, "..", "build-web"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--browsers", default="chromium,firefox")
    args = parser.parse_args()
    work = tempfile.mkdtemp(prefix="vemko-return-visit-")
    try:
        for name in args.browsers.split(","):
            kind = {"chromium": Chromium, "firefox": Firefox}[name]
            fresh, online, offline = measure(kind, args.web, args.runs, work)
            print("%s, first picture from navigation, %d runs (ms):" % (kind.name, args.runs))
            for label, times in (("fresh visit", fresh), ("return, online", online),
                                 ("return, offline", offline)):
                good = [t for t in times if t]
                print("  %-16s median %7.0f   min %7.0f   max %7.0f%s"
                      % (label, statistics.median(good) if good else float("nan"),
                         min(good, default=float("nan")), max(good, default=float("nan")),
                         "" if len(good) == len(times) else
                         "   (%d without a picture)" % (len(times) - len(good))))
            sys.stdout.flush()
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
