"""The page's service worker checks every file it keeps against the build's list of sizes and
SHA-256 digests. A test that changes a page's files (another game, a tone disc) lists them anew
in that page's worker, as the build would have, and names the worker for them."""

import hashlib
import os
import re

ENTRY = re.compile(r'"([^"]+)": \[(\d+), "([0-9a-f]{64})"\]')


def relist_worker(folder):
    """Rewrites folder/service-worker.js for the files in the folder as they are now: each listed
    file's size and digest, and the build's name from them. Listed files that are gone keep their
    entries (a test may take one away on purpose)."""
    path = os.path.join(folder, "service-worker.js")
    with open(path) as f:
        text = f.read()

    def entry(match):
        name = match.group(1)
        file = os.path.join(folder, name)
        if not os.path.isfile(file):
            return match.group(0)
        with open(file, "rb") as f:
            body = f.read()
        return '"%s": [%d, "%s"]' % (name, len(body), hashlib.sha256(body).hexdigest())

    text = ENTRY.sub(entry, text)
    build = hashlib.sha256("".join(m.group(3) for m in ENTRY.finditer(text)).encode()).hexdigest()
    text = re.sub(r'const kBuild = "[^"]*"', 'const kBuild = "%s"' % build[:16], text)
    with open(path, "w") as f:
        f.write(text)
