"""What the browser test asks of a browser, whatever its engine: one page to navigate, JavaScript
to evaluate in it, keys pressed as a player's, and what the engine cannot do. Each engine's driver
(chromium_driver, firefox_driver, webkit_driver) gives these."""

import time

# The keys the checks press, by their names in KeyboardEvent.key.
KEYS = ("Enter", "Escape", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight")
# The same keys as WebDriver names them (its code points), for both of its protocols.
WEBDRIVER_KEYS = {"Enter": "\ue007", "Escape": "\ue00c", "ArrowLeft": "\ue012",
                  "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015"}


class PageDriver:
    # What the engine's driver cannot do, each with why: a check that needs it says so instead.
    lacks = {}

    def navigate(self, address):
        """Starts loading the address in the page; returns once the navigation has begun."""
        raise NotImplementedError

    def evaluate(self, expression):
        """The expression's value in the page, a promise's once it settles, as JSON gives it."""
        raise NotImplementedError

    def press(self, key):
        """The key down and up, as a player's keyboard gives it to the page (one of KEYS)."""
        raise NotImplementedError

    def close(self):
        raise NotImplementedError

    def wait_for(self, expression, timeout_s=30.0):
        """Polls until the expression is true in the page; its value, or None on time-out."""
        end = time.monotonic() + timeout_s
        while time.monotonic() < end:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                # A page that is being replaced has no context to evaluate in for a moment.
                value = None
            if value:
                return value
            time.sleep(0.05)
        return None
