"""Debian's Chromium, headless, driven through the DevTools protocol over a pipe (cdp_pipe): the
one engine whose driver also emulates links, touch screens and phones, for the checks only it
can run (its `send` gives the protocol itself)."""

import cdp_pipe
from page_driver import PageDriver

# Each key's Windows virtual key code, which DevTools wants beside its name.
KEY_CODES = {"Enter": 13, "Escape": 27, "ArrowLeft": 37, "ArrowUp": 38, "ArrowRight": 39,
             "ArrowDown": 40}


def available():
    return cdp_pipe.chromium_path() is not None

class Browser(cdp_pipe.Browser, PageDriver):
    name = "Chromium"
    lacks = {}

    def navigate(self, address):
        self.send("Page.navigate", {"url": address})

    def press(self, key):
        for kind in ("keyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": key,
                                                 "windowsVirtualKeyCode": KEY_CODES[key]})

    def wait_for(self, expression, timeout_s=30.0):
        return PageDriver.wait_for(self, expression, timeout_s)

