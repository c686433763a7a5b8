#!/usr/bin/env python3
"""The page's first picture on a return visit, after the browser was started again, beside a
fresh visit's: milliseconds from navigation to the first picture (the page's firstFrameMs),
served from loopback by the test server of tests/web/page_test.py.

  fresh      a browser with an empty profile: nothing kept
  online     the profile of a first visit whose service worker kept the build, the browser
             started again on it for each run, the server up
  offline    the same with the server gone

Chromium is driven through tests/web/chromium_driver.py, Firefox (Debian's firefox-esr, headless)
through the browser test's WebDriver BiDi driver (tests/web/firefox_driver.py).

Usage: bench/return_visit.py [BUILD_WEB] [--runs N] [--browsers chromium,firefox]"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
import chromium_driver  # noqa: E402
import firefox_driver  # noqa: E402
import page_test  # noqa: E402
from page_checks import open_page  # noqa: E402


# Each browser started on a profile folder that outlives it, as a player's does.
BROWSERS = {"chromium": lambda profile: chromium_driver.Browser(profile=profile),
            "firefox": lambda profile: firefox_driver.Browser(profile=profile)}


def kept_whole(browser, timeout_s=60):
    end = time.monotonic() + timeout_s
    while time.monotonic() < end:
        if browser.evaluate(page_test.KEPT_WHOLE):
            return True
        time.sleep(0.2)
    return False


def measure(start, web, runs, work):
    """(fresh, online, offline) first-picture times in ms, each a list of runs."""
    fresh = []
    with page_test.serve(web, page_test.Link()) as base:
        port = int(base.rsplit(":", 1)[1].strip("/"))
        for run in range(runs):
            profile = tempfile.mkdtemp(prefix="vemko-fresh-", dir=work)
            browser = start(profile)
            try:
                fresh.append(open_page(browser, page_test.address(base, fresh=str(run))))
            finally:
                browser.close()
                shutil.rmtree(profile, ignore_errors=True)
        profile = tempfile.mkdtemp(prefix="vemko-kept-", dir=work)
        browser = start(profile)
        try:
            open_page(browser, page_test.address(base))
            if not kept_whole(browser):
                raise RuntimeError("%s: the worker did not keep the build" % browser.name)
        finally:
            browser.close()
        online = [restarted_visit(start, profile, base, "online%d" % run) for run in range(runs)]
    offline = [restarted_visit(start, profile, "http://127.0.0.1:%d/" % port, "offline%d" % run)
               for run in range(runs)]
    return fresh, online, offline


def restarted_visit(start, profile, base, name):
    browser = start(profile)
    try:
        return open_page(browser, page_test.address(base, visit=name))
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
            fresh, online, offline = measure(BROWSERS[name], args.web, args.runs, work)
            print("%s, first picture from navigation, %d runs (ms):" % (name, args.runs))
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
