#!/usr/bin/python3
"""Puts the page together: publish.py LINK_DIR WEB_DIR PAGE_DIR LATER_DIR

LINK_DIR holds what the link wrote (hammerhouse.js, .wasm, .data), WEB_DIR
the page's own files, LATER_DIR the assets fetched once the game plays (packed
into hammerhouse-more.data: a 4-byte little-endian length, a JSON index of
path → [offset, size], then the files). PAGE_DIR receives exactly what is served: the page
(index.html, told the size of each download so its progress bar is true),
the code and data, the manifest, the icons, the voices of each language
(voices/<code>/, beside LINK_DIR; the page fetches the player's only, told
their names) and the service worker (told the build's version and its files,
so a new build replaces the cached one; it keeps the voices a visit fetched;
the page is told the version too, and fills that cache at the first visit).
Everything is put together in PAGE_DIR.next and swapped into place at the
end: an interrupted run leaves the previous page whole, and so does a page
whose code is over its budget (budget.py), which fails the build.
"""
import hashlib
import json
import os
import shutil
import struct
import sys

import budget
from folders import swap_in

GAME = ["hammerhouse.js", "hammerhouse.wasm", "hammerhouse.data"]


def pack(src, dest):
    index, blobs, at = {}, [], 0
    for root, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            p = os.path.join(root, name)
            with open(p, "rb") as f:
                data = f.read()
            index[os.path.relpath(p, src).replace(os.sep, "/")] = [at, len(data)]
            blobs.append(data)
            at += len(data)
    head = json.dumps(index, separators=(",", ":")).encode()
    with open(dest, "wb") as f:
        f.write(struct.pack("<I", len(head)) + head + b"".join(blobs))


def main(link, web, page, later):
    tmp = page + ".next"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(os.path.join(tmp, "icons"))
    for name in GAME:
        shutil.copyfile(os.path.join(link, name), os.path.join(tmp, name))
    pack(later, os.path.join(tmp, "hammerhouse-more.data"))
    shutil.copyfile(os.path.join(web, "manifest.json"), os.path.join(tmp, "manifest.json"))
    for name in sorted(os.listdir(os.path.join(web, "icons"))):
        if name.endswith(".png") and name != "favicon.png":
            shutil.copyfile(os.path.join(web, "icons", name), os.path.join(tmp, "icons", name))
    shutil.copyfile(os.path.join(web, "icons", "favicon.png"), os.path.join(tmp, "favicon.png"))

    voices, listed = os.path.join(os.path.dirname(os.path.abspath(link)), "voices"), {}
    if os.path.isdir(voices):
        shutil.copytree(voices, os.path.join(tmp, "voices"))
        for lang in sorted(os.listdir(voices)):
            listed[lang] = sorted(os.listdir(os.path.join(voices, lang)))

    sizes = {n: os.path.getsize(os.path.join(tmp, n)) for n in GAME}
    h = hashlib.sha256()
    for root, _, files in sorted(os.walk(tmp)):
        for name in sorted(files):
            with open(os.path.join(root, name), "rb") as f:
                h.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(web, "index.html"), encoding="utf-8") as f:
        html = f.read()
    with open(os.path.join(web, "sw.js"), encoding="utf-8") as f:
        sw = f.read()
    h.update(html.encode() + sw.encode())
    version = h.hexdigest()[:16]

    html = html.replace("@SIZES@", json.dumps(sizes)).replace("@VERSION@", version)
    html = html.replace("@VOICES@", json.dumps(listed))
    with open(os.path.join(tmp, "index.html"), "w", encoding="utf-8") as f:
        f.write(html)
    # The page is cached as "./" (what every address of it is answered with);
    # the worker's own script the browser keeps itself.
    cached = ["./"] + sorted(rel for rel in (os.path.relpath(os.path.join(r, n), tmp).replace(os.sep, "/")
                                             for r, _, fs in os.walk(tmp) for n in fs)
                             if not rel.startswith("voices/") and rel not in ("index.html", "sw.js"))
    sw = sw.replace("@VERSION@", version).replace("@FILES@", json.dumps(cached))
    with open(os.path.join(tmp, "sw.js"), "w", encoding="utf-8") as f:
        f.write(sw)

    if not budget.check(tmp):
        sys.exit("publish.py: the page's code is over its budget (web/budget.py); %s is left as it was, "
                 "the new one is in %s" % (page, tmp))
    swap_in(tmp, page)
    print("page %s: %s" % (version, page))


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit("usage: publish.py LINK_DIR WEB_DIR PAGE_DIR LATER_DIR")
    main(*sys.argv[1:])
