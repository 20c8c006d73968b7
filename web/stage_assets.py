#!/usr/bin/python3
"""The assets the page ships: what the game reads, once each.

stage_assets.py ASSETS OUT LATER

OUT is what the game needs to start (the menu and the minigame); LATER holds
the images only the construction scenes use, which the page fetches once the
game is playing, so a child on a slow link can tap Play sooner.

Copies ASSETS into a fresh OUT (then swapped into place, so a failed run
leaves the previous folder whole), leaving out the drawing sources, the ad
test scene and what only it uses, the regular font nothing reads, images no
collection names; identical images are shipped once (the collections are
rewritten to point at the one copy). The bold font is cut down to the
characters the game's texts use plus the Latin letters of the languages a
translation may bring. The voices of each language but English (audio/<code>/)
go to a folder VOICES beside OUT instead: the page fetches only the player's.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys

from folders import swap_in

LEFT_OUT_SCENES = {"AdTest"}  # a developer's page for the ad network, not for children
CHAIN_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "scenes", "chain.txt")
FONT = "fonts/DejaVuSans-Bold.ttf"
# Latin-1 and Latin Extended-A (German, French, Spanish, Italian, Portuguese,
# Dutch, Polish, Turkish), with the quotes, dashes and symbols texts use.
KEEP = [(0x20, 0x7E), (0xA0, 0x17F), (0x2010, 0x2027), (0x2030, 0x203A), (0x20AC, 0x20AC), (0x2122, 0x2122)]


def chain():
    """The scenes of the chain in playing order, from the game's chain list (its lines without "apart")."""
    with open(CHAIN_LIST, encoding="utf-8") as f:
        rows = [line.split("#")[0].split() for line in f]
    return [r[0] for r in rows if r and "apart" not in r[2:]]


def strings_in(node, out):
    if isinstance(node, str):
        out.add(node)
    elif isinstance(node, list):
        for v in node:
            strings_in(v, out)
    elif isinstance(node, dict):
        for v in node.values():
            strings_in(v, out)


def collections_in(node, out):
    if isinstance(node, dict):
        c = node.get("collection")
        if isinstance(c, str):
            out.add(c)
        for v in node.values():
            collections_in(v, out)
    elif isinstance(node, list):
        for v in node:
            collections_in(v, out)


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main(src, out, later_out):
    tmp = out + ".next"
    later = later_out + ".next"
    for d in (tmp, later):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)

    # Scenes: every file but the left-out ones; what each uses decides the rest.
    # The first scene and the one its Play loads are what a child sees before
    # the first construction scene.
    first_scenes = set(chain()[:2])
    texts, used, unused, first = set(), set(), set(), set()
    for root, _, files in os.walk(os.path.join(src, "scenes")):
        for name in sorted(files):
            if not name.endswith(".json"):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            data = load(path)
            cols = set()
            collections_in(data, cols)
            if os.path.dirname(rel) == "scenes" and name[:-5] in LEFT_OUT_SCENES:
                unused |= cols
                continue
            used |= cols
            if os.path.dirname(rel) != "scenes" or name[:-5] in first_scenes:
                first |= cols
            strings_in(data, texts)
            os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
            shutil.copyfile(path, os.path.join(tmp, rel))
    dropped = unused - used

    # Sprites: the collections still in use, each image once.
    os.makedirs(os.path.join(tmp, "sprites"))
    first_of = {}
    images = shipped = 0
    for name in sorted(os.listdir(os.path.join(src, "sprites"))):
        if not name.endswith(".json") or name[:-5] in dropped:
            continue
        col = load(os.path.join(src, "sprites", name))
        for s in col.get("sprites", []):
            # An empty image means the collection's own folder, named for the sprite.
            image = s.get("image") or "sprites/%s/%s.png" % (col.get("name", name[:-5]), s.get("name", ""))
            path = os.path.join(src, image)
            if not os.path.isfile(path):
                continue  # the painter draws the fill colour, as on the desktop
            images += 1
            h = digest(path)
            # Collections no scene names (the engine's own panels) come first too.
            now = col.get("name", name[:-5]) in first or col.get("name", name[:-5]) not in used
            if h in first_of and now and not first_of[h][1]:
                # One copy that was put aside for later is needed at the start after all.
                rel = first_of[h][0]
                os.makedirs(os.path.dirname(os.path.join(tmp, rel)), exist_ok=True)
                shutil.move(os.path.join(later, rel), os.path.join(tmp, rel))
                first_of[h] = (rel, True)
            if h not in first_of:
                first_of[h] = (image, now)
                dest = os.path.join(tmp if now else later, image)
                os.makedirs(os.path.dirname(dest), exist_ok=True)
                shutil.copyfile(path, dest)
                shipped += 1
            s["image"] = first_of[h][0]
        with open(os.path.join(tmp, "sprites", name), "w", encoding="utf-8") as f:
            json.dump(col, f, ensure_ascii=False, separators=(",", ":"))

    # Everything else but the drawing sources, as it is (sounds, strings, licences).
    for entry in sorted(os.listdir(src)):
        if entry in ("scenes", "sprites", "src", "fonts"):
            continue
        s, d = os.path.join(src, entry), os.path.join(tmp, entry)
        if os.path.isdir(s):
            shutil.copytree(s, d)
        else:
            shutil.copyfile(s, d)
    for root, _, files in os.walk(os.path.join(src, "strings")):
        for name in files:
            if name.endswith(".json"):
                strings_in(load(os.path.join(root, name)), texts)

    # The one font, cut to what is written with it.
    os.makedirs(os.path.join(tmp, "fonts"))
    for name in os.listdir(os.path.join(src, "fonts")):
        if name.endswith(".txt"):
            shutil.copyfile(os.path.join(src, "fonts", name), os.path.join(tmp, "fonts", name))
    chars = {ord(c) for t in texts for c in t if ord(c) >= 0x20}
    for lo, hi in KEEP:
        chars.update(range(lo, hi + 1))
    unicodes = ",".join("U+%04X" % c for c in sorted(chars))
    subprocess.run([sys.executable, "-m", "fontTools.subset", os.path.join(src, FONT),
                    "--unicodes=" + unicodes, "--layout-features=kern,liga", "--no-hinting",
                    "--desubroutinize", "--name-IDs=*", "--output-file=" + os.path.join(tmp, FONT)],
                   check=True)

    # Each language's voices apart, so a first visit downloads one language.
    voices = os.path.join(os.path.dirname(os.path.abspath(out)), "voices")
    vtmp = voices + ".next"
    shutil.rmtree(vtmp, ignore_errors=True)
    os.makedirs(vtmp)
    audio = os.path.join(tmp, "audio")
    for lang in sorted(os.listdir(audio)):
        if os.path.isdir(os.path.join(audio, lang)):
            shutil.move(os.path.join(audio, lang), os.path.join(vtmp, lang))

    for ready, final in ((tmp, out), (later, later_out), (vtmp, voices)):
        swap_in(ready, final)
    print("web assets: %d of %d images shipped (identical ones once, %d of them fetched after the start), "
          "%d characters in the font, left out: %s"
          % (shipped, images, sum(1 for v in first_of.values() if not v[1]), len(chars),
             ", ".join(sorted(LEFT_OUT_SCENES | dropped))))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: stage_assets.py ASSETS OUT LATER")
    main(sys.argv[1], sys.argv[2], sys.argv[3])
