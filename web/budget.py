#!/usr/bin/python3
"""The page's code budget, the one place it is set: what a first visit runs
(hammerhouse.wasm, hammerhouse.js and the service worker sw.js), gzip -9 as a
web host serves it, in bytes (1 KB = 1000 bytes). publish.py fails the web
build over it, leaving the previous page in place; scripts/web prints the
figure beside it.

budget.py PAGE_DIR prints the figure of a published page and exits 1 when it
is over.
"""
import os
import subprocess
import sys

CODE_BUDGET = 250_000
CODE = ["hammerhouse.wasm", "hammerhouse.js", "sw.js"]


def gzip_size(path):
    with open(path, "rb") as f:
        return len(subprocess.run(["gzip", "-9", "-c", "-n"], stdin=f, capture_output=True, check=True).stdout)


def check(folder):
    """Prints the code's figure; False when it is over the budget."""
    sizes = {name: gzip_size(os.path.join(folder, name)) for name in CODE}
    total = sum(sizes.values())
    parts = ", ".join("%s %d" % (n, s) for n, s in sizes.items())
    over = total > CODE_BUDGET
    print("page code: %d bytes gzip = %.1f KB (%s), budget %.1f KB%s" % (
        total, total / 1000, parts, CODE_BUDGET / 1000,
        ": OVER BUDGET by %d bytes" % (total - CODE_BUDGET) if over else ", %d bytes to spare" % (CODE_BUDGET - total)),
        file=sys.stderr if over else sys.stdout)
    return not over


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: budget.py PAGE_DIR")
    sys.exit(0 if check(sys.argv[1]) else 1)
