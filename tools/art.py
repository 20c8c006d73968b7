"""The game's sprite art, drawn as SVG from a few shared shapes.

tools/render_sprites calls draw(collection, sprite, size, fill) for every
sprite and renders the SVG it returns. Drawing units are hundredths of a world
unit, so a 2.4 x 1.0 sprite is drawn in a 240 x 100 box. One outline width and
the palette of tools/palette.py keep every scene in the same style: big flat
shapes, a bright main colour with one darker shade, and thick ink outlines.

A drawing is chosen by the sprite's name (the same name draws the same thing
in every collection); a colour word in the name or the sprite's fill colour
picks the main colour. None is returned for names nobody drew yet: the
renderer then falls back to a plain rounded shape.
"""
import math
import re

from palette import COLOURS, INK, WHITE, main, nearest, shade

OUTLINE = 6.0  # world 0.06: thick, and the same on every sprite


class Pic:
    def __init__(self, size, fill, collection=""):
        self.collection = collection
        self.W = size[0] * 100.0
        self.H = size[1] * 100.0
        self.fill = fill
        self.alpha = fill[3] if len(fill) > 3 else 1.0
        self.col = nearest(fill[:3])
        self.sw = max(1.0, min(OUTLINE, 0.14 * min(self.W, self.H)))
        self.parts = []
        self.defs = []

    # ---- output
    def svg(self):
        defs = f"<defs>{''.join(self.defs)}</defs>\n" if self.defs else ""
        return (f'<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 {self.W:g} {self.H:g}" '
                f'width="{self.W:g}" height="{self.H:g}">\n{defs}' + "\n".join(self.parts) + "\n</svg>\n")

    def add(self, s):
        self.parts.append(s)
        return self

    # ---- shapes; every shape gets the ink outline unless told otherwise
    @staticmethod
    def _style(fill, stroke, sw, opacity=None, dash=None, extra=""):
        s = f'fill="{fill}"'
        if stroke:
            s += f' stroke="{stroke}" stroke-width="{sw:g}" stroke-linejoin="round" stroke-linecap="round"'
        if opacity is not None:
            s += f' fill-opacity="{opacity:g}"'
        if dash:
            s += f' stroke-dasharray="{dash}"'
        return s + extra

    def rect(self, x, y, w, h, r=0, fill=WHITE, stroke=INK, sw=None, **kw):
        sw = self.sw if sw is None else sw
        return self.add(f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{r:.2f}" '
                        + self._style(fill, stroke, sw, **kw) + "/>")

    def box(self, inset=0, r=None, fill=WHITE, **kw):
        """A rounded rectangle filling the sprite, its outline inside the box."""
        i = self.sw / 2 + inset
        w, h = self.W - 2 * i, self.H - 2 * i
        rr = min(w, h) * 0.25 if r is None else r
        return self.rect(i, i, w, h, rr, fill=fill, **kw)

    def circle(self, cx, cy, r, fill=WHITE, stroke=INK, sw=None, **kw):
        sw = self.sw if sw is None else sw
        return self.add(f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" ' + self._style(fill, stroke, sw, **kw) + "/>")

    def ellipse(self, cx, cy, rx, ry, fill=WHITE, stroke=INK, sw=None, **kw):
        sw = self.sw if sw is None else sw
        return self.add(f'<ellipse cx="{cx:.2f}" cy="{cy:.2f}" rx="{rx:.2f}" ry="{ry:.2f}" '
                        + self._style(fill, stroke, sw, **kw) + "/>")

    def poly(self, pts, fill=WHITE, stroke=INK, sw=None, **kw):
        sw = self.sw if sw is None else sw
        p = " ".join(f"{x:.2f},{y:.2f}" for x, y in pts)
        return self.add(f'<polygon points="{p}" ' + self._style(fill, stroke, sw, **kw) + "/>")

    def path(self, d, fill=WHITE, stroke=INK, sw=None, **kw):
        sw = self.sw if sw is None else sw
        return self.add(f'<path d="{d}" ' + self._style(fill, stroke, sw, **kw) + "/>")

    def line(self, x1, y1, x2, y2, stroke=INK, sw=None, opacity=1.0):
        sw = self.sw if sw is None else sw
        return self.add(f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" stroke="{stroke}" '
                        f'stroke-width="{sw:g}" stroke-linecap="round" stroke-opacity="{opacity:g}"/>')

    def text(self, x, y, s, size, fill=WHITE, stroke=INK, sw=None):
        sw = self.sw * 1.6 if sw is None else sw
        return self.add(f'<text x="{x:.2f}" y="{y:.2f}" font-family="DejaVu Sans" font-weight="bold" '
                        f'font-size="{size:.2f}" text-anchor="middle" dominant-baseline="central" '
                        f'fill="{fill}" stroke="{stroke}" stroke-width="{sw:g}" stroke-linejoin="round" '
                        f'paint-order="stroke">{s}</text>')

    def shine(self, x, y, w, h, r=None):
        """The soft white highlight every solid object gets near its top."""
        rr = min(w, h) / 2 if r is None else r
        return self.rect(x, y, w, h, rr, fill=WHITE, stroke=None, opacity=0.45)


def colour_of(name, pic, default=None):
    for word in re.split(r"[ _]", name):
        if word in COLOURS:
            return word
    return default or pic.col


# ---------------------------------------------------------------- scenery

# Where each collection's sky has its sun, as shares of the picture from its
# top left, with its radius in world units of the picture: placed so that,
# as each scene scales its sky, the sun is whole at every shape from 4:3 to
# 21:9, below the banner ad and clear of what the scene stands there.
SUN = {
    "menu": (0.775, 0.286, 0.6),
    "closing": (0.78, 0.283, 0.6),
    "scene2": (0.718, 0.255, 0.49),
    "scene5": (0.333, 0.243, 0.6),  # Scene3, Scene4 and Scene5 share it
    "scene6": (0.2753, 0.186, 0.36),  # left of the finale's banner
}
# Parts of a sky kept free of clouds (shares: left, top, right, bottom): texts drawn there.
CLEAR = {
    "closing": [(0.30, 0.20, 0.56, 0.31)],  # "Well done!"
}


def sky(p, name):
    p.rect(0, 0, p.W, p.H, 0, fill=main("sky"), stroke=None)
    p.rect(0, p.H * 0.62, p.W, p.H * 0.38, 0, fill="#bfe8ff", stroke=None)
    # a sky that scrolls gets no sun: it would go round with the clouds
    sun = None if p.collection == "minigame" else SUN.get(p.collection, (0.8, 0.1, 0.6))
    if sun:
        sx, sy, sr = p.W * sun[0], p.H * sun[1], sun[2] * 100
    keep = [(a * p.W, b * p.H, c * p.W, d * p.H) for a, b, c, d in CLEAR.get(p.collection, [])]
    # clouds kept away from the left and right edges so scrolling copies meet
    n = max(1, int(p.W / 450))
    for i in range(n):
        cx = p.W * (i + 0.5) / n
        cy = p.H * (0.18 + 0.14 * (i % 2))
        s = min(90, p.H * 0.12)
        # no cloud over the sun or a text
        if sun and abs(cx - sx) < 1.5 * s + sr and abs(cy - sy) < 1.0 * s + sr:
            continue
        if any(cx + 1.5 * s > l and cx - 1.5 * s < r and cy + 0.8 * s > t and cy - 1.0 * s < b for l, t, r, b in keep):
            continue
        cloud(p, cx, cy, s)
    if sun:
        p.circle(sx, sy, sr, fill=main("yellow"), sw=p.sw)


def cloud(p, cx, cy, s):
    # outline layer first, then the same shapes in white on top: one clean outline round the union
    lobes = ((-1.0, 0.2, 0.55), (-0.35, -0.2, 0.75), (0.45, -0.05, 0.65), (1.0, 0.25, 0.45))
    for stroke, sw in ((INK, p.sw * 1.6), (None, 0)):
        for dx, dy, r in lobes:
            p.circle(cx + dx * s, cy + dy * s, r * s, fill=WHITE, stroke=stroke, sw=sw)
        p.rect(cx - 1.0 * s, cy + 0.1 * s, 2.0 * s, 0.6 * s, 0.3 * s, fill=WHITE, stroke=stroke, sw=sw)


# Grounds that are a field seen in depth (things stand on it at several
# distances): the grass's share of the picture's height, above the soil.
FIELD = {"scene2": 0.62, "scene3": 0.53, "scene4": 0.364, "scene6": 0.218}


def ground(p, name):
    top = p.H * FIELD[p.collection] if p.collection in FIELD else min(p.H * 0.3, 45)
    p.rect(0, 0, p.W, p.H, 0, fill=main("brown"), stroke=None)
    p.rect(0, 0, p.W, top, 0, fill=main("grass"), stroke=None)
    p.line(0, top, p.W, top, sw=p.sw)
    # tufts and stones repeat on a fixed step so tiled copies match
    step = 60
    for i in range(int(p.W // step)):
        x = i * step + step / 2
        if i % 2 == 0:
            p.path(f"M{x-10:.1f},{top:.1f} l6,-16 l4,10 l6,-14 l4,20", fill=main("grass"), sw=p.sw * 0.6)
        if top > 90 and i % 5 == 2:  # a field: a few tufts further back too
            y = top * (0.35 + 0.25 * (i % 3) / 2)
            p.path(f"M{x-10:.1f},{y:.1f} l6,-16 l4,10 l6,-14 l4,20", fill=main("grass"), sw=p.sw * 0.6)
        if p.H - top > 50 and i % 3 == 1:
            p.ellipse(x, top + (p.H - top) * (0.35 + 0.3 * (i % 2)), 9, 6, fill=shade("brown"), stroke=None)


def road(p, name):
    p.rect(0, 0, p.W, p.H, 0, fill=main("dark"), stroke=None)
    k = p.H * 0.12
    p.rect(0, 0, p.W, k, 0, fill=main("steel"), stroke=None)
    p.line(0, k, p.W, k, sw=p.sw * 0.6)
    y = k + (p.H - k) / 2
    dash = 60
    for i in range(int(p.W // (dash * 2)) + 1):
        x = i * dash * 2 + dash / 2
        p.rect(x, y - p.H * 0.05, dash, p.H * 0.1, p.H * 0.05, fill=WHITE, stroke=None)


def car(p, name):
    c = colour_of(name, p)
    W, H, sw = p.W, p.H, p.sw
    wr = H * 0.2
    body_top = H * 0.38
    # roof and windows
    p.path(f"M{W*0.22:.1f},{body_top+2:.1f} L{W*0.32:.1f},{H*0.06+sw/2:.1f} L{W*0.66:.1f},{H*0.06+sw/2:.1f} "
           f"L{W*0.8:.1f},{body_top+2:.1f} Z", fill=main(c))
    p.path(f"M{W*0.29:.1f},{body_top:.1f} L{W*0.35:.1f},{H*0.14:.1f} L{W*0.49:.1f},{H*0.14:.1f} L{W*0.49:.1f},{body_top:.1f} Z",
           fill=main("sky"), sw=sw * 0.6)
    p.path(f"M{W*0.53:.1f},{body_top:.1f} L{W*0.53:.1f},{H*0.14:.1f} L{W*0.64:.1f},{H*0.14:.1f} L{W*0.73:.1f},{body_top:.1f} Z",
           fill=main("sky"), sw=sw * 0.6)
    p.rect(sw / 2, body_top, W - sw, H * 0.4, H * 0.14, fill=main(c))
    p.shine(W * 0.08, body_top + H * 0.07, W * 0.55, H * 0.07)
    p.circle(W - sw * 1.5, body_top + H * 0.12, H * 0.05, fill=main("yellow"), sw=sw * 0.5)
    for x in (W * 0.24, W * 0.76):
        wheel_at(p, x, H - wr - sw / 2, wr)


def wheel_at(p, cx, cy, r):
    p.circle(cx, cy, r, fill=main("dark"))
    p.circle(cx, cy, r * 0.5, fill=main("steel"), sw=p.sw * 0.6)
    p.circle(cx, cy, r * 0.14, fill=INK, stroke=None)


def wheel(p, name):
    r = min(p.W, p.H) / 2 - p.sw / 2
    cx, cy = p.W / 2, p.H / 2
    p.circle(cx, cy, r, fill=main("dark"))
    p.circle(cx, cy, r * 0.55, fill=main("steel"), sw=p.sw * 0.8)
    # spokes make the turning visible
    for k in range(5):
        a = k * 2 * math.pi / 5
        p.line(cx, cy, cx + math.cos(a) * r * 0.5, cy + math.sin(a) * r * 0.5, stroke=shade("steel"), sw=p.sw * 0.8)
    p.circle(cx, cy, r * 0.15, fill=main("yellow"), sw=p.sw * 0.6)
    for k in range(10):
        a = k * 2 * math.pi / 10
        p.line(cx + math.cos(a) * r * 0.75, cy + math.sin(a) * r * 0.75,
               cx + math.cos(a) * r * 0.95, cy + math.sin(a) * r * 0.95, stroke=INK, sw=p.sw * 0.6)


def bush(p, name):
    W, H = p.W, p.H
    blobs = ((0.27, 0.62, 0.25), (0.5, 0.4, 0.3), (0.73, 0.62, 0.25), (0.5, 0.7, 0.27))
    for x, y, r in blobs:
        p.circle(W * x, H * y, min(W, H) * r, fill=main("green"))
    for x, y, r in blobs:
        p.circle(W * x, H * y, min(W, H) * r - p.sw * 0.5, fill=main("green"), stroke=None)
    p.circle(W * 0.42, H * 0.3, min(W, H) * 0.08, fill=WHITE, stroke=None, opacity=0.4)
    for x, y in ((0.3, 0.6), (0.62, 0.52), (0.5, 0.8)):
        p.circle(W * x, H * y, min(W, H) * 0.04, fill=main("red"), sw=p.sw * 0.5)


def flat(p, name):
    """A full-screen translucent layer in the sprite's own fill colour."""
    f = p.fill
    col = "#%02x%02x%02x" % tuple(int(max(0, min(1, c)) * 255 + 0.5) for c in f[:3])
    p.rect(0, 0, p.W, p.H, 0, fill=col, stroke=None, opacity=p.alpha)


def glow(p, name):
    p.defs.append('<radialGradient id="g"><stop offset="0" stop-color="#fff7b0" stop-opacity="0.95"/>'
                  '<stop offset="0.45" stop-color="#ffe46b" stop-opacity="0.6"/>'
                  '<stop offset="1" stop-color="#ffd23f" stop-opacity="0"/></radialGradient>')
    p.add(f'<ellipse cx="{p.W/2:g}" cy="{p.H/2:g}" rx="{p.W/2:g}" ry="{p.H/2:g}" fill="url(#g)"/>')


# ---------------------------------------------------------------- buttons and hints

def round_button(p, colour, icon):
    # The darker rim sits a little lower: r leaves it room inside the picture,
    # which would otherwise cut the button's bottom flat.
    r = (min(p.W, p.H) / 2 - p.sw / 2) / 1.03
    cx, cy = p.W / 2, p.H / 2
    p.circle(cx, cy + r * 0.06, r * 0.97, fill=shade(colour))
    p.circle(cx, cy, r * 0.92, fill=main(colour), stroke=None)
    p.circle(cx, cy, r, fill="none")
    p.ellipse(cx - r * 0.25, cy - r * 0.55, r * 0.45, r * 0.16, fill=WHITE, stroke=None, opacity=0.45)
    icon(p, cx, cy, r * 0.55)


def pill_button(p, colour, icon=None):
    p.box(r=(p.H - p.sw) / 2, fill=shade(colour))
    i = p.sw / 2
    p.rect(i + p.sw * 0.4, i + p.sw * 0.2, p.W - 2 * i - p.sw * 0.8, p.H - 2 * i - p.H * 0.14,
           (p.H - p.sw) / 2, fill=main(colour), stroke=None)
    p.shine(p.H * 0.35, p.H * 0.16, p.W - p.H * 0.7, p.H * 0.12)
    if icon:
        icon(p, p.W / 2, p.H / 2, p.H * 0.28)


def icon_arrow(direction):
    def draw(p, cx, cy, s):
        pts = [(-0.9, -0.32), (0.1, -0.32), (0.1, -0.8), (0.95, 0), (0.1, 0.8), (0.1, 0.32), (-0.9, 0.32)]
        a = {"right": 0, "down": 90, "left": 180, "up": 270}[direction] * math.pi / 180
        q = [(cx + s * (x * math.cos(a) - y * math.sin(a)), cy + s * (x * math.sin(a) + y * math.cos(a))) for x, y in pts]
        p.poly(q, fill=WHITE, sw=p.sw * 0.9)
    return draw


def icon_play(p, cx, cy, s):
    p.poly([(cx - s * 0.55, cy - s * 0.8), (cx + s * 0.85, cy), (cx - s * 0.55, cy + s * 0.8)], fill=WHITE)


def star_points(cx, cy, r, inner=0.48, n=5, rot=-90):
    pts = []
    for k in range(2 * n):
        rr = r if k % 2 == 0 else r * inner
        a = math.radians(rot + k * 180 / n)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def icon_star(p, cx, cy, s):
    p.poly(star_points(cx, cy + s * 0.08, s * 1.05), fill=WHITE)


def icon_info(p, cx, cy, s):
    # a shield with a keyhole: "your privacy"
    p.path(f"M{cx:.1f},{cy-s:.1f} L{cx+s*0.8:.1f},{cy-s*0.65:.1f} L{cx+s*0.7:.1f},{cy+s*0.2:.1f} "
           f"Q{cx+s*0.5:.1f},{cy+s*0.8:.1f} {cx:.1f},{cy+s:.1f} Q{cx-s*0.5:.1f},{cy+s*0.8:.1f} {cx-s*0.7:.1f},{cy+s*0.2:.1f} "
           f"L{cx-s*0.8:.1f},{cy-s*0.65:.1f} Z", fill=WHITE)
    p.circle(cx, cy - s * 0.15, s * 0.2, fill=INK, stroke=None)
    p.poly([(cx - s * 0.12, cy - s * 0.1), (cx + s * 0.12, cy - s * 0.1), (cx + s * 0.18, cy + s * 0.45),
            (cx - s * 0.18, cy + s * 0.45)], fill=INK, stroke=None)


def icon_home(p, cx, cy, s):
    p.poly([(cx - s, cy - s * 0.05), (cx, cy - s * 0.95), (cx + s, cy - s * 0.05), (cx + s * 0.72, cy - s * 0.05),
            (cx + s * 0.72, cy + s * 0.85), (cx - s * 0.72, cy + s * 0.85), (cx - s * 0.72, cy - s * 0.05)], fill=WHITE)
    p.rect(cx - s * 0.22, cy + s * 0.25, s * 0.44, s * 0.6, s * 0.1, fill=main("orange"), sw=p.sw * 0.7)


def icon_retry(p, cx, cy, s):
    r = s * 0.72
    a0, a1 = math.radians(-60), math.radians(230)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    p.path(f"M{x0:.1f},{y0:.1f} A{r:.1f},{r:.1f} 0 1 1 {x1:.1f},{y1:.1f}", fill="none", stroke=INK, sw=s * 0.55)
    p.path(f"M{x0:.1f},{y0:.1f} A{r:.1f},{r:.1f} 0 1 1 {x1:.1f},{y1:.1f}", fill="none", stroke=WHITE, sw=s * 0.3)
    # arrow head at the open end, pointing along the circle
    hx, hy = x0, y0
    p.poly([(hx - s * 0.45, hy - s * 0.2), (hx + s * 0.35, hy - s * 0.45), (hx + s * 0.1, hy + s * 0.4)],
           fill=WHITE, sw=p.sw * 0.8)


def icon_ad(p, cx, cy, s):
    p.text(cx, cy + s * 0.05, "AD", s * 1.1, fill=WHITE, sw=p.sw * 1.2)


def icon_dot(p, cx, cy, s):
    p.circle(cx, cy, s * 0.45, fill=WHITE)


def hint_arrow(p, direction):
    """A hint: a bright arrow, see-through, with a dashed white edge."""
    W, H = p.W, p.H
    if direction in ("up", "down"):
        L, T = H, W
    else:
        L, T = W, H
    m = p.sw
    pts = [(m, T * 0.3), (L * 0.5, T * 0.3), (L * 0.5, m), (L - m, T / 2), (L * 0.5, T - m), (L * 0.5, T * 0.7), (m, T * 0.7)]
    def tr(x, y):
        if direction == "right":
            return x, y
        if direction == "left":
            return L - x, y
        if direction == "down":
            return y, x
        return y, L - x
    q = [tr(x, y) for x, y in pts]
    p.poly(q, fill=main("pink"), opacity=0.8, stroke=WHITE, sw=p.sw * 1.3)
    p.poly(q, fill="none", stroke=INK, sw=p.sw * 0.6, dash=f"{p.sw*2:g} {p.sw*1.5:g}")


def arrow(p, name):
    d = name.split()[-1]
    if d not in ("left", "right", "up", "down"):
        return False
    # square arrows are buttons the child holds; the others are hints
    if abs(p.W / p.H - 1) < 0.05 and p.W >= 90:
        round_button(p, "green", icon_arrow(d))
    else:
        hint_arrow(p, d)


def ghost_ring(p, name):
    """A target place: a see-through disc with a dashed edge."""
    c = colour_of(name, p, "white" if p.col in ("white", "cream") else p.col)
    r = min(p.W, p.H) / 2 - p.sw
    p.circle(p.W / 2, p.H / 2, r, fill=main(c), opacity=0.28, stroke=WHITE, sw=p.sw * 1.2)
    p.circle(p.W / 2, p.H / 2, r, fill="none", stroke=INK, sw=p.sw * 0.6,
             dash=f"{p.sw*2:g} {p.sw*1.6:g}", extra=' stroke-opacity="0.7"')


def marker(p, name):
    r = min(p.W, p.H) / 2 - p.sw
    cx, cy = p.W / 2, p.H / 2
    p.circle(cx, cy, r, fill=main("pink"), opacity=0.3, stroke=WHITE, sw=p.sw * 1.2)
    p.circle(cx, cy, r, fill="none", stroke=INK, sw=p.sw * 0.6, dash=f"{p.sw*1.6:g} {p.sw*1.3:g}")
    p.circle(cx, cy, r * 0.3, fill=main("pink"), opacity=0.8, sw=p.sw * 0.6)


def next_button(p, name):
    c = p.col if p.col in ("green", "blue", "orange", "teal") else "green"
    if abs(p.W / p.H - 1) < 0.05:
        round_button(p, c, icon_arrow("right"))
    else:
        pill_button(p, c, icon_arrow("right"))


# ---------------------------------------------------------------- menu

# The logo's three objects keep their names; the words they show spell the game's.
LOGO_WORDS = {"tomble": "Little", "quib": "Hammer", "varnel": "House"}


def logo_word(p, name):
    word = LOGO_WORDS.get(name, name.capitalize())
    c = p.col
    size = min(p.H * 0.6, p.W / max(1, len(word)) * 1.3)
    p.text(p.W / 2, p.H * 0.48 + p.sw * 0.8, word, size, fill=INK, stroke=INK, sw=p.sw * 2.2)
    p.text(p.W / 2, p.H * 0.48, word, size, fill=main(c), stroke=INK, sw=p.sw * 2.2)


def hat(p, name):
    """The builder's hard hat; the frames tip and bounce it."""
    frame = int(re.sub(r"\D", "", name) or 1)
    tilt, lift = {1: (-12, 0.0), 2: (0, -0.1), 3: (12, 0.0), 4: (0, 0.06)}.get(frame, (0, 0))
    W, H = p.W, p.H
    s = min(W / 1.5, H / 1.0) * 0.82
    cx, base = W / 2, H * 0.78 + lift * H
    p.add(f'<g transform="rotate({tilt} {cx:.1f} {base:.1f})">')
    p.rect(cx - s * 0.72, base - s * 0.1, s * 1.44, s * 0.16, s * 0.08, fill=shade("yellow"))
    p.path(f"M{cx - s*0.58:.1f},{base - s*0.08:.1f} Q{cx - s*0.56:.1f},{base - s*0.72:.1f} {cx:.1f},{base - s*0.74:.1f} "
           f"Q{cx + s*0.56:.1f},{base - s*0.72:.1f} {cx + s*0.58:.1f},{base - s*0.08:.1f} Z", fill=main("yellow"))
    p.rect(cx - s * 0.09, base - s * 0.76, s * 0.18, s * 0.68, s * 0.06, fill=main("orange"), sw=p.sw * 0.7)
    p.ellipse(cx - s * 0.3, base - s * 0.5, s * 0.09, s * 0.16, fill=WHITE, stroke=None, opacity=0.5)
    p.add("</g>")


def panel(p, name):
    p.box(r=min(p.W, p.H) * 0.1, fill=main("cream"), sw=p.sw * 1.4)
    i = p.sw * 2.6
    p.rect(i, i, p.W - 2 * i, p.H - 2 * i, min(p.W, p.H) * 0.07, fill="none", stroke=shade("cream"), sw=p.sw)


def text_button(colour):
    def draw(p, name):
        pill_button(p, colour)
    return draw


def menu_button(colour, icon):
    def draw(p, name):
        round_button(p, colour, icon)
    return draw


# ---------------------------------------------------------------- scene 2: lorry and loader

def lorry_cab(p, name):
    W, H, sw = p.W, p.H, p.sw
    c = colour_of(name, p, "red")
    p.path(f"M{sw/2:.1f},{H*0.08:.1f} L{W*0.62:.1f},{H*0.08:.1f} Q{W*0.95:.1f},{H*0.12:.1f} {W-sw/2:.1f},{H*0.5:.1f} "
           f"L{W-sw/2:.1f},{H-sw/2:.1f} L{sw/2:.1f},{H-sw/2:.1f} Z", fill=main(c))
    p.rect(sw, H * 0.55, W - 2 * sw, H * 0.08, 0, fill=shade(c), stroke=None)
    p.rect(W * 0.78, H * 0.7, W * 0.18, H * 0.12, H * 0.04, fill=main("yellow"), sw=sw * 0.6)
    p.shine(W * 0.1, H * 0.14, W * 0.45, H * 0.05)


def lorry_window(p, name):
    p.path(f"M{p.sw/2:.1f},{p.sw/2:.1f} L{p.W*0.55:.1f},{p.sw/2:.1f} Q{p.W-p.sw/2:.1f},{p.H*0.2:.1f} {p.W-p.sw/2:.1f},{p.H-p.sw/2:.1f} "
           f"L{p.sw/2:.1f},{p.H-p.sw/2:.1f} Z", fill=main("sky"))
    p.line(p.W * 0.2, p.H * 0.7, p.W * 0.45, p.H * 0.25, stroke=WHITE, sw=p.sw * 1.2, opacity=0.8)


def lorry_bed(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2:.1f},{sw/2:.1f} L{W-sw/2:.1f},{sw/2:.1f} L{W*0.93:.1f},{H-sw/2:.1f} L{W*0.07:.1f},{H-sw/2:.1f} Z",
           fill=main("orange"))
    for k in range(1, 5):
        x = W * k / 5
        p.line(x, H * 0.18, x, H * 0.82, stroke=shade("orange"), sw=sw)
    p.rect(sw / 2, sw / 2, W - sw, H * 0.16, H * 0.05, fill=shade("orange"))


def steel_bar(p, name):
    """A plain steel part (the lorry's rack and posts)."""
    sw = max(1.0, min(p.sw, 0.25 * min(p.W, p.H)))
    r = min(p.W, p.H) / 2 - sw / 2
    p.rect(sw / 2, sw / 2, p.W - sw, p.H - sw, r, fill=main("grey"), stroke=INK, sw=sw)
    if p.W > p.H:
        p.rect(sw, sw, p.W - 2 * sw, (p.H - 2 * sw) * 0.35, 0, fill=WHITE, stroke=None, opacity=0.35)
    else:
        p.rect(sw, sw, (p.W - 2 * sw) * 0.35, p.H - 2 * sw, 0, fill=WHITE, stroke=None, opacity=0.35)


def loader_body(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2:.1f},{H*0.3:.1f} L{W*0.7:.1f},{H*0.3:.1f} L{W*0.78:.1f},{sw/2:.1f} L{W-sw/2:.1f},{sw/2:.1f} "
           f"L{W-sw/2:.1f},{H-sw/2:.1f} L{sw/2:.1f},{H-sw/2:.1f} Z", fill=main("yellow"))
    p.rect(sw * 1.5, H * 0.72, W - sw * 3, H * 0.12, H * 0.05, fill=main("dark"), stroke=None)
    p.shine(W * 0.06, H * 0.38, W * 0.55, H * 0.07)
    for x in (0.12, 0.28, 0.44):
        p.rect(W * x, H * 0.5, W * 0.08, H * 0.12, H * 0.03, fill=shade("yellow"), stroke=None)


def loader_cab(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, min(W, H) * 0.18, fill=main("orange"))
    p.rect(W * 0.18, H * 0.2, W * 0.64, H * 0.52, min(W, H) * 0.1, fill=main("sky"), sw=sw * 0.8)
    p.line(W * 0.3, H * 0.6, W * 0.5, H * 0.3, stroke=WHITE, sw=sw, opacity=0.8)


def loader_arm(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, (H - sw) / 2, fill=main("orange"))
    p.rect(H * 0.5, H * 0.25, W - H, H * 0.16, H * 0.08, fill=WHITE, stroke=None, opacity=0.4)
    for x in (H / 2, W - H / 2):
        p.circle(x, H / 2, H * 0.18, fill=main("steel"), sw=sw * 0.6)


def loader_jaw(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2:.1f},{sw/2:.1f} L{W-sw/2:.1f},{sw/2:.1f} L{W-sw/2:.1f},{H*0.45:.1f} L{W*0.85:.1f},{H-sw/2:.1f} "
           f"L{W*0.7:.1f},{H*0.45:.1f} L{W*0.55:.1f},{H-sw/2:.1f} L{W*0.4:.1f},{H*0.45:.1f} L{W*0.25:.1f},{H-sw/2:.1f} "
           f"L{W*0.1:.1f},{H*0.45:.1f} L{sw/2:.1f},{H*0.45:.1f} Z", fill=main("grey"))


def crate(p, name):
    """A load: a wooden crate with a cross brace."""
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, min(W, H) * 0.08, fill=main("wood"))
    b = min(W, H) * 0.16
    p.rect(sw / 2, sw / 2, W - sw, b, 0, fill=shade("wood"))
    p.rect(sw / 2, H - sw / 2 - b, W - sw, b, 0, fill=shade("wood"))
    p.line(W * 0.16, H - b - sw, W * 0.84, b + sw, stroke=shade("wood"), sw=b * 0.9)
    p.line(W * 0.16, H - b - sw, W * 0.84, b + sw, stroke=INK, sw=sw * 0.5)
    for x, y in ((0.12, 0.1), (0.88, 0.1), (0.12, 0.9), (0.88, 0.9)):
        p.circle(W * x, H * y, min(W, H) * 0.035, fill=INK, stroke=None)


# ---------------------------------------------------------------- scene 3: cement and bricks

def brick_row(p, name):
    """A course of bricks with mortar joints; thin rows keep the joints readable."""
    c = "red" if p.col in ("red", "pink") else "orange"
    W, H = p.W, p.H
    sw = max(1.0, min(p.sw, H * 0.12))
    p.rect(sw / 2, sw / 2, W - sw, H - sw, min(H * 0.2, 4), fill=main(c), stroke=INK, sw=sw)
    brick = 24.0
    off = brick / 2 if "back" in name or "2" in name else 0
    x = off + brick
    while x < W - 4:
        p.line(x, sw, x, H - sw, stroke=main("cream"), sw=max(1.0, sw * 0.9))
        x += brick
    p.rect(sw, sw, W - 2 * sw, max(0.8, H * 0.18), 0, fill=WHITE, stroke=None, opacity=0.3)


def wall_base(p, name):
    """The courses already laid: bricks in the same size as the rows that go on top."""
    W, H, sw = p.W, p.H, p.sw
    c = "red" if "back" in name else "orange"
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 4, fill=main(c))
    rows = 5
    rh = (H - sw) / rows
    for r in range(rows):
        y = sw / 2 + r * rh
        off = 0 if r % 2 == 0 else 12
        x = off + 24
        while x < W - 6:
            p.line(x, y + 1, x, y + rh - 1, stroke=main("cream"), sw=sw * 0.5)
            x += 24
        if r:
            p.line(sw, y, W - sw, y, stroke=main("cream"), sw=sw * 0.6)
    p.rect(sw, sw, W - 2 * sw, rh * 0.3, 0, fill=WHITE, stroke=None, opacity=0.3)


def tree(p, name):
    """A tall tree: a trunk with a crown of round leaf clumps, as many as the height holds."""
    W, H, sw = p.W, p.H, p.sw
    r = W * 0.3
    crown = min(H * 0.55, max(W * 1.2, H * 0.45))
    p.rect(W * 0.4, crown * 0.6, W * 0.2, H - crown * 0.6 - sw / 2, W * 0.06, fill=main("brown"))
    blobs = []
    n = max(1, int((crown - 2 * r) / (r * 0.9)) + 1)
    for k in range(n):
        y = r + sw + k * (crown - 2 * r - sw) / max(1, n - 1) if n > 1 else crown / 2
        if k % 2 == 0:
            blobs.append((W / 2, y, r * 1.15))
        else:
            blobs += [(W * 0.32, y, r), (W * 0.68, y, r)]
    for x, y, rr in blobs:
        p.circle(x, y, rr, fill=main("green"))
    for x, y, rr in blobs:
        p.circle(x, y, rr - sw * 0.5, fill=main("green"), stroke=None)
    for x, y, rr in blobs[::3]:
        p.circle(x - rr * 0.35, y - rr * 0.35, rr * 0.2, fill=WHITE, stroke=None, opacity=0.35)


def oak(p, name):
    """A broad tree standing on the ground: a thick trunk (almost half the
    width, so whatever goes behind it is hidden) under a round crown over the
    top 45 %; the trunk flares into roots at the bottom."""
    W, H, sw = p.W, p.H, p.sw
    crown = H * 0.45
    tw = W * 0.44
    x0 = (W - tw) / 2
    p.path(f"M{x0:.1f},{crown * 0.7:.1f} L{x0 + tw:.1f},{crown * 0.7:.1f} "
           f"L{x0 + tw:.1f},{H - sw * 3:.1f} Q{x0 + tw + W * 0.06:.1f},{H - sw / 2:.1f} {x0 + tw + W * 0.12:.1f},{H - sw / 2:.1f} "
           f"L{x0 - W * 0.12:.1f},{H - sw / 2:.1f} Q{x0 - W * 0.06:.1f},{H - sw / 2:.1f} {x0:.1f},{H - sw * 3:.1f} Z",
           fill=main("brown"))
    p.rect(x0 + tw * 0.62, crown, tw * 0.14, H - crown - sw * 6, tw * 0.07, fill=shade("brown"), stroke=None)
    p.ellipse(x0 + tw * 0.35, crown + (H - crown) * 0.4, tw * 0.1, tw * 0.14, fill=shade("brown"), sw=sw * 0.5)
    r = W * 0.27
    blobs = [(W * 0.5, r + sw, r), (W * 0.27, crown * 0.42, r), (W * 0.73, crown * 0.42, r),
             (W * 0.5, crown * 0.5, r * 1.1), (W * 0.3, crown - r, r * 0.95), (W * 0.7, crown - r, r * 0.95),
             (W * 0.5, crown - r * 0.8, r)]
    blobs = [(x, y, min(rr, x - sw, W - x - sw)) for x, y, rr in blobs]
    for stroke, w in ((INK, sw * 2), (None, 0)):
        for x, y, rr in blobs:
            p.circle(x, y, rr, fill=main("green"), stroke=stroke, sw=w)
    for x, y, rr in blobs[1::2]:
        p.circle(x - rr * 0.35, y - rr * 0.35, rr * 0.22, fill=WHITE, stroke=None, opacity=0.3)
    for x, y in ((0.35, 0.25), (0.62, 0.55), (0.45, 0.8)):
        p.circle(W * x, crown * y, W * 0.04, fill=main("red"), sw=sw * 0.5)


def shed(p, name):
    """A tall garden shed standing on the ground: wooden planks, a pitched
    roof, a door and a small window."""
    W, H, sw = p.W, p.H, p.sw
    eave = H * 0.12
    p.rect(sw / 2, eave, W - sw, H - eave - sw / 2, 4, fill=main("wood"))
    for k in range(1, 6):
        x = W * k / 6
        p.line(x, eave + sw, x, H - sw, stroke=shade("wood"), sw=sw * 0.6)
    p.poly([(0, eave + sw), (W / 2, sw / 2), (W, eave + sw)], fill=main("red"))
    p.rect(sw / 2, eave, W - sw, sw * 1.6, 2, fill=shade("red"))
    dw, dh = W * 0.46, H * 0.36
    p.rect(W / 2 - dw / 2, H - sw / 2 - dh, dw, dh, 4, fill=main("brown"))
    p.circle(W / 2 + dw * 0.3, H - dh * 0.5, W * 0.03, fill=main("yellow"), sw=sw * 0.5)
    window_at(p, W / 2, eave + H * 0.14, W * 0.4, H * 0.1)


def garage(p, name):
    """A depot the lorries drive into: a flat-roofed building standing on the
    ground with a wide dark door opening on its right, where the road runs."""
    W, H, sw = p.W, p.H, p.sw
    roof = H * 0.1
    p.rect(sw / 2, roof, W - sw, H - roof - sw / 2, 4, fill=main("cream"))
    p.rect(sw / 2, sw / 2, W - sw, roof + sw, 4, fill=main("blue"))
    dx, dw, dh = W * 0.36, W * 0.58, H * 0.62
    p.rect(dx, H - sw / 2 - dh, dw, dh, 6, fill=main("dark"))
    for k in range(1, 5):
        y = H - dh + dh * k / 5 - sw
        p.line(dx + sw, y, dx + dw - sw, y, stroke=shade("dark"), sw=sw * 0.6)
    window_at(p, W * 0.18, H * 0.45, W * 0.18, H * 0.18)
    p.rect(dx, H - sw / 2 - dh - H * 0.1, dw, H * 0.07, 3, fill=main("yellow"))


def hedge(p, name):
    """A tall clipped hedge at the edge of the scene: green, with leafy bumps along its sides."""
    W, H, sw = p.W, p.H, p.sw
    r = W * 0.16
    n = max(2, int(H / (r * 1.6)))
    step = H / n
    bumps = [(x, step * (k + 0.5)) for k in range(n) for x in (r + sw, W - r - sw)]
    bumps += [(W / 2, r + sw)]
    body = (r * 0.6 + sw, r * 0.4 + sw, W - 2 * (r * 0.6 + sw), H - r * 0.4 - sw)
    for stroke, w in ((INK, sw * 2), (None, 0)):
        for x, y in bumps:
            p.circle(x, y, r, fill=main("green"), stroke=stroke, sw=w)
        p.rect(*body, r, fill=main("green"), stroke=stroke, sw=w)
    for k in range(int(H / 40)):
        x = W * (0.25 + 0.5 * ((k * 37) % 11) / 10)
        y = 20 + k * 40
        p.ellipse(x, y, W * 0.05, W * 0.035, fill=shade("green"), stroke=None)
    p.rect(W * 0.2, sw * 2, W * 0.1, H - sw * 4, W * 0.05, fill=WHITE, stroke=None, opacity=0.15)


def grass(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(0, H * 0.3, W, H * 0.7, 0, fill=main("grass"), stroke=None)
    step = 30
    pts = [(0, H)]
    for i in range(int(W // step) + 1):
        x = i * step
        pts += [(x, H * 0.35), (x + step / 2, sw / 2)]
    pts += [(W, H * 0.35), (W, H)]
    p.poly(pts, fill=main("grass"), stroke=shade("grass"), sw=sw * 0.6)


def mortar(p, name):
    sw = max(1.0, p.H * 0.2)
    p.rect(sw / 2, sw / 2, p.W - sw, p.H - sw, (p.H - sw) / 2, fill=main("cement"), stroke=shade("grey"), sw=sw)


def tub(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2:.1f},{H*0.12:.1f} L{W-sw/2:.1f},{H*0.12:.1f} L{W*0.88:.1f},{H-sw/2:.1f} L{W*0.12:.1f},{H-sw/2:.1f} Z",
           fill=main("blue"))
    p.rect(sw / 2, sw / 2, W - sw, H * 0.18, H * 0.08, fill=shade("blue"))
    p.shine(W * 0.14, H * 0.32, W * 0.5, H * 0.08)
    p.rect(W * 0.2, H * 0.55, W * 0.6, H * 0.08, H * 0.04, fill=shade("blue"), stroke=None)


def cement_mound(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2:.1f},{H-sw/2:.1f} Q{W*0.1:.1f},{H*0.2:.1f} {W*0.3:.1f},{H*0.3:.1f} Q{W*0.5:.1f},{sw/2:.1f} {W*0.7:.1f},{H*0.25:.1f} "
           f"Q{W*0.92:.1f},{H*0.2:.1f} {W-sw/2:.1f},{H-sw/2:.1f} Z", fill=main("cement"))
    p.ellipse(W * 0.45, H * 0.45, W * 0.12, H * 0.1, fill=WHITE, stroke=None, opacity=0.5)
    for x, y in ((0.25, 0.7), (0.62, 0.62), (0.8, 0.8)):
        p.circle(W * x, H * y, min(W, H) * 0.06, fill=shade("cement"), stroke=None)


def trowel(p, name):
    W, H, sw = p.W, p.H, p.sw
    # handle on the left, blade to the right
    p.rect(sw / 2, H * 0.3, W * 0.34, H * 0.3, H * 0.15, fill=main("wood"))
    p.path(f"M{W*0.32:.1f},{H*0.45:.1f} L{W*0.46:.1f},{H*0.45:.1f} L{W*0.46:.1f},{H*0.62:.1f}", fill="none", sw=sw * 1.6,
           stroke=INK)
    p.path(f"M{W*0.32:.1f},{H*0.45:.1f} L{W*0.46:.1f},{H*0.45:.1f} L{W*0.46:.1f},{H*0.62:.1f}", fill="none", sw=sw * 0.7,
           stroke=main("grey"))
    # a pointed blade, seen a little from above
    p.path(f"M{W*0.42:.1f},{H*0.58:.1f} L{W*0.62:.1f},{H*0.55:.1f} L{W-sw/2:.1f},{H*0.78:.1f} "
           f"L{W*0.62:.1f},{H-sw/2:.1f} L{W*0.42:.1f},{H*0.96:.1f} Z", fill=main("steel"))
    p.line(W * 0.5, H * 0.68, W * 0.8, H * 0.74, stroke=WHITE, sw=sw * 0.8, opacity=0.8)


def cement_load(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2:.1f},{H-sw/2:.1f} Q{W*0.15:.1f},{sw/2:.1f} {W*0.5:.1f},{sw/2:.1f} Q{W*0.85:.1f},{sw/2:.1f} {W-sw/2:.1f},{H-sw/2:.1f} Z",
           fill=main("cement"))
    p.ellipse(W * 0.4, H * 0.4, W * 0.12, H * 0.12, fill=WHITE, stroke=None, opacity=0.5)


# ---------------------------------------------------------------- houses, walls, paint

def house(p, name, wall="cream", bare=False):
    W, H, sw = p.W, p.H, p.sw
    wc = main("cement") if bare else main(wall)
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 4, fill=wc)
    if bare:
        # unpainted: a few rough patches
        for x, y in ((0.2, 0.2), (0.7, 0.15), (0.85, 0.6), (0.1, 0.7)):
            p.ellipse(W * x, H * y, W * 0.06, H * 0.03, fill=shade("cement"), stroke=None)
    else:
        p.rect(sw, sw, W - 2 * sw, H * 0.06, 0, fill=WHITE, stroke=None, opacity=0.35)
    # a door in the middle and two windows
    dw, dh = W * 0.22, H * 0.45
    p.rect(W / 2 - dw / 2, H - sw / 2 - dh, dw, dh, dw * 0.2, fill=main("brown"))
    p.circle(W / 2 + dw * 0.28, H - dh * 0.5, min(W, H) * 0.02, fill=main("yellow"), sw=sw * 0.5)
    for x in (0.2, 0.8):
        window_at(p, W * x, H * 0.38, W * 0.18, H * 0.22)


def window_at(p, cx, cy, w, h, glass="sky"):
    p.rect(cx - w / 2, cy - h / 2, w, h, min(w, h) * 0.1, fill=main(glass))
    p.line(cx, cy - h / 2, cx, cy + h / 2, sw=p.sw * 0.7)
    p.line(cx - w / 2, cy, cx + w / 2, cy, sw=p.sw * 0.7)
    p.line(cx - w * 0.32, cy - h * 0.1, cx - w * 0.12, cy - h * 0.38, stroke=WHITE, sw=p.sw * 0.8, opacity=0.8)


def house_bare(p, name):
    house(p, name, bare=True)


def house_paint(p, name):
    if p.col == "white":
        tinted_house_paint(p)
        return
    house(p, name, wall=p.col if p.col not in ("white",) else "cream")


def tinted_house_paint(p):
    """The paint layer over the bare house, in white for the game to tint with the pot the child
    chose: the wall alone, with holes where the bare house's door and windows show through."""
    W, H, sw = p.W, p.H, p.sw

    def hole(x, y, w, h):
        return f"M{x:.1f},{y:.1f} h{w:.1f} v{h:.1f} h{-w:.1f} Z "
    d = hole(sw / 2, sw / 2, W - sw, H - sw)
    dw, dh = W * 0.22, H * 0.45
    d += hole(W / 2 - dw / 2, H - sw / 2 - dh, dw, dh)
    for x in (0.2, 0.8):
        ww, wh = W * 0.18, H * 0.22
        d += hole(W * x - ww / 2, H * 0.38 - wh / 2, ww, wh)
    p.add(f'<path d="{d}" fill="{WHITE}" fill-rule="evenodd" stroke="{INK}" stroke-width="{sw:g}" stroke-linejoin="round"/>')
    p.rect(sw, sw, W - 2 * sw, H * 0.06, 0, fill=shade("white"), stroke=None)


def house_front(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 4, fill=main("cream"))
    p.rect(sw, sw, W - 2 * sw, H * 0.05, 0, fill=WHITE, stroke=None, opacity=0.4)


def roof(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.poly([(sw / 2, H - sw / 2), (W * 0.16, sw / 2), (W * 0.84, sw / 2), (W - sw / 2, H - sw / 2)], fill=main("red"))
    rows = 3
    for r in range(1, rows):
        y = H * r / rows
        x0 = W * 0.16 * (1 - y / H) * 0 + (W * 0.16) * (1 - y / H)
        p.line(x0 + sw, y, W - x0 - sw, y, stroke=shade("red"), sw=sw * 0.8)
    for k in range(2, 8):  # only where the tiles are, inside the slopes
        x = W * k / 9
        p.line(x, H * 0.05 + sw, x, H * 0.32, stroke=shade("red"), sw=sw * 0.5)
    p.rect(W * 0.12, H - sw * 1.8, W * 0.76, sw, 0, fill=shade("red"), stroke=None)


def wall_panel(p, name):
    bare = "bare" in name
    # A white paint layer is tinted by the game with the pot the child chose.
    c = "cement" if bare else (p.col if p.col != "cement" else "blue")
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 4, fill=main(c))
    if bare:
        for k in range(1, 8):
            y = H * k / 8
            p.line(sw, y, W - sw, y, stroke=shade("cement"), sw=sw * 0.5)
    else:
        p.rect(sw, sw, W * 0.18, H - 2 * sw, 0, fill=WHITE, stroke=None, opacity=0.25)
        for k in range(1, 6):
            p.line(W * 0.55, H * k / 6 - 20, W * 0.55, H * k / 6 + 20, stroke=shade(c), sw=sw * 0.8)


def bucket(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2+W*0.02:.1f},{H*0.15:.1f} L{W-sw/2-W*0.02:.1f},{H*0.15:.1f} L{W*0.84:.1f},{H-sw/2:.1f} L{W*0.16:.1f},{H-sw/2:.1f} Z",
           fill=main("blue"))
    p.ellipse(W / 2, H * 0.15, W / 2 - sw / 2 - W * 0.02, H * 0.12, fill=shade("blue"))
    p.shine(W * 0.18, H * 0.35, W * 0.1, H * 0.45)
    p.path(f"M{W*0.1:.1f},{H*0.2:.1f} Q{W*0.5:.1f},{-H*0.3:.1f} {W*0.9:.1f},{H*0.2:.1f}", fill="none", sw=sw * 0.8)


def bucket_rim(p, name):
    """The bucket's front lip, drawn over whatever dips into it."""
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2+W*0.02:.1f},{H*0.25:.1f} Q{W*0.5:.1f},{H*0.55:.1f} {W-sw/2-W*0.02:.1f},{H*0.25:.1f} "
           f"L{W*0.93:.1f},{H-sw/2:.1f} Q{W*0.5:.1f},{H*1.1-sw:.1f} {W*0.07:.1f},{H-sw/2:.1f} Z", fill=main("blue"))
    p.shine(W * 0.18, H * 0.5, W * 0.1, H * 0.3)


def paint_surface(p, name):
    c = p.col
    p.ellipse(p.W / 2, p.H / 2, p.W / 2 - p.sw / 2, p.H / 2 - p.sw / 2, fill=main(c))
    p.ellipse(p.W * 0.35, p.H * 0.4, p.W * 0.12, p.H * 0.15, fill=WHITE, stroke=None, opacity=0.5)


def pot(p, name):
    """A paint pot drawn in white: the game tints it with the paint inside."""
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2+W*0.04:.1f},{H*0.2:.1f} L{W-sw/2-W*0.04:.1f},{H*0.2:.1f} L{W*0.86:.1f},{H-sw/2:.1f} L{W*0.14:.1f},{H-sw/2:.1f} Z",
           fill=shade("white"))
    p.ellipse(W / 2, H * 0.2, W / 2 - sw / 2 - W * 0.04, H * 0.14, fill=WHITE)
    p.rect(W * 0.2, H * 0.5, W * 0.6, H * 0.16, H * 0.05, fill=WHITE, stroke=None, opacity=0.7)
    p.path(f"M{W*0.12:.1f},{H*0.24:.1f} Q{W*0.5:.1f},{-H*0.25:.1f} {W*0.88:.1f},{H*0.24:.1f}", fill="none", sw=sw * 0.8)


def brush(p, name):
    W, H, sw = p.W, p.H, p.sw
    # handle up, bristles down
    p.rect(W * 0.35, sw / 2, W * 0.3, H * 0.5, W * 0.15, fill=main("wood"))
    p.rect(W * 0.15, H * 0.46, W * 0.7, H * 0.16, W * 0.05, fill=main("steel"))
    p.path(f"M{W*0.15:.1f},{H*0.62:.1f} L{W*0.85:.1f},{H*0.62:.1f} L{W-sw/2:.1f},{H-sw/2:.1f} L{sw/2:.1f},{H-sw/2:.1f} Z",
           fill=main("cream"))
    for x in (0.3, 0.5, 0.7):
        p.line(W * x, H * 0.66, W * x, H * 0.92, stroke=shade("cream"), sw=sw * 0.5)
    p.circle(W * 0.5, H * 0.1, W * 0.06, fill=INK, stroke=None)


def brush_paint(p, name):
    """Paint on the bristles: a wet blob with a drip."""
    W, H, sw = p.W, p.H, p.sw
    c = p.col
    p.path(f"M{sw/2:.1f},{sw/2:.1f} L{W-sw/2:.1f},{sw/2:.1f} L{W-sw/2:.1f},{H*0.7:.1f} Q{W*0.75:.1f},{H-sw/2:.1f} {W*0.6:.1f},{H*0.72:.1f} "
           f"Q{W*0.4:.1f},{H*0.95:.1f} {W*0.25:.1f},{H*0.7:.1f} Q{sw/2:.1f},{H*0.8:.1f} {sw/2:.1f},{H*0.6:.1f} Z", fill=main(c))
    p.ellipse(W * 0.3, H * 0.3, W * 0.08, H * 0.12, fill=WHITE, stroke=None, opacity=0.5)


def paint_box(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2:.1f},{H*0.2:.1f} L{W-sw/2:.1f},{H*0.2:.1f} L{W*0.9:.1f},{H-sw/2:.1f} L{W*0.1:.1f},{H-sw/2:.1f} Z",
           fill=main(p.col if p.col in ("blue", "purple", "teal") else "purple"))
    p.rect(sw / 2, sw / 2, W - sw, H * 0.25, H * 0.1, fill=shade("purple"))
    p.shine(W * 0.14, H * 0.4, W * 0.45, H * 0.07)


# ---------------------------------------------------------------- scene 5: crane, rope, pieces, hammer

def lattice(p, vertical):
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 3, fill="none", stroke=INK, sw=sw * 1.6)
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 3, fill="none", stroke=main("yellow"), sw=sw * 0.6)
    L = H if vertical else W
    T = W if vertical else H
    n = max(1, int(L / T))
    step = L / n
    for k in range(n):
        a, b = k * step, (k + 1) * step
        pts = ((sw, a + sw), (T - sw, b - sw)) if k % 2 == 0 else ((T - sw, a + sw), (sw, b - sw))
        (x1, y1), (x2, y2) = pts
        if not vertical:
            x1, y1, x2, y2 = y1, x1, y2, x2
        p.line(x1, y1, x2, y2, stroke=INK, sw=sw * 1.3)
        p.line(x1, y1, x2, y2, stroke=main("yellow"), sw=sw * 0.5)


def crane_tower(p, name):
    lattice(p, True)


def crane_jib(p, name):
    lattice(p, False)


def crane_cab(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, min(W, H) * 0.15, fill=main("orange"))
    p.rect(W * 0.15, H * 0.18, W * 0.7, H * 0.45, min(W, H) * 0.08, fill=main("sky"), sw=sw * 0.8)
    p.line(W * 0.25, H * 0.55, W * 0.45, H * 0.25, stroke=WHITE, sw=sw, opacity=0.8)


def rope(p, name):
    W, H = p.W, p.H
    t = min(W, 14.0)
    x = W / 2
    p.rect(x - t / 2, 0, t, H, t / 2, fill=main("wood"), stroke=INK, sw=max(1.0, t * 0.25))
    y = 0.0
    while y < H:
        p.line(x - t * 0.35, y + t * 0.6, x + t * 0.35, y, stroke=shade("wood"), sw=max(1.0, t * 0.2))
        y += t * 1.2
    if "line" in name and W > 40:
        # the hook at the rope's end
        cx, top = W / 2, H - W * 0.9
        p.path(f"M{cx:.1f},{top:.1f} L{cx:.1f},{top + W*0.35:.1f} A{W*0.28:.1f},{W*0.28:.1f} 0 1 1 {cx - W*0.4:.1f},{top + W*0.5:.1f}",
               fill="none", stroke=INK, sw=W * 0.18)
        p.path(f"M{cx:.1f},{top:.1f} L{cx:.1f},{top + W*0.35:.1f} A{W*0.28:.1f},{W*0.28:.1f} 0 1 1 {cx - W*0.4:.1f},{top + W*0.5:.1f}",
               fill="none", stroke=main("grey"), sw=W * 0.09)


def coil(p, name):
    cx, cy = p.W / 2, p.H / 2
    r = min(p.W, p.H) / 2 - p.sw / 2
    p.circle(cx, cy, r, fill=main("wood"))
    for f in (0.75, 0.5):
        p.circle(cx, cy, r * f, fill="none", stroke=shade("wood"), sw=p.sw * 1.2)
    p.circle(cx, cy, r * 0.22, fill=main("cream"), sw=p.sw * 0.8)


def pulley(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(W * 0.1, sw / 2, W * 0.8, H * 0.4, H * 0.1, fill=main("grey"))
    r = min(W * 0.35, H * 0.38)
    p.circle(W / 2, H - r - sw / 2, r, fill=main("dark"))
    p.circle(W / 2, H - r - sw / 2, r * 0.35, fill=main("steel"), sw=sw * 0.6)


def piece(kind):
    def draw(p, name):
        W, H, sw = p.W, p.H, p.sw
        if kind == "wall":
            p.rect(sw / 2, sw / 2, W - sw, H - sw, 4, fill=main("red"))
            rows = 4
            for r in range(1, rows):
                p.line(sw, H * r / rows, W - sw, H * r / rows, stroke=main("cream"), sw=sw * 0.7)
            for r in range(rows):
                off = 0.25 if r % 2 else 0.5
                for fx in (off, off + 0.5):
                    if fx < 0.95:
                        p.line(W * fx, H * r / rows + sw, W * fx, H * (r + 1) / rows - sw, stroke=main("cream"), sw=sw * 0.7)
        elif kind == "door":
            p.rect(sw / 2, sw / 2, W - sw, H - sw, 4, fill=main("cream"))
            p.rect(W * 0.3, H * 0.12, W * 0.4, H - H * 0.12 - sw / 2, W * 0.08, fill=main("brown"))
            p.circle(W * 0.62, H * 0.6, min(W, H) * 0.04, fill=main("yellow"), sw=sw * 0.5)
        elif kind == "window":
            p.rect(sw / 2, sw / 2, W - sw, H - sw, 4, fill=main("cream"))
            window_at(p, W / 2, H / 2, W * 0.6, H * 0.6)
        elif kind == "roof":
            p.poly([(sw / 2, H - sw / 2), (W / 2, sw / 2), (W - sw / 2, H - sw / 2)], fill=main("red"))
            p.line(W * 0.3, H * 0.6, W * 0.7, H * 0.6, stroke=shade("red"), sw=sw * 0.8)
            p.line(W * 0.18, H * 0.8, W * 0.82, H * 0.8, stroke=shade("red"), sw=sw * 0.8)
    return draw


def house_frame(p, name):
    """Where the pieces go: a see-through house with dashed edges."""
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw, sw, W - 2 * sw, H - 2 * sw, 6, fill=WHITE, opacity=0.25, stroke=WHITE, sw=sw * 1.2)
    p.rect(sw, sw, W - 2 * sw, H - 2 * sw, 6, fill="none", stroke=INK, sw=sw * 0.6,
           dash=f"{sw*2.5:g} {sw*1.8:g}", extra=' stroke-opacity="0.7"')


def hammer(p, name):
    W, H, sw = p.W, p.H, p.sw
    s = min(W, H)
    # handle from lower left to the head at upper right
    p.add(f'<g transform="rotate(-35 {W/2:.1f} {H/2:.1f})">')
    p.rect(W / 2 - s * 0.07, H * 0.28, s * 0.14, H * 0.62, s * 0.07, fill=main("wood"))
    p.rect(W / 2 - s * 0.09, H * 0.7, s * 0.18, H * 0.2, s * 0.06, fill=main("red"))
    p.rect(W * 0.2, H * 0.12, W * 0.6, s * 0.2, s * 0.05, fill=main("grey"))
    p.rect(W * 0.2, H * 0.12, W * 0.12, s * 0.2, s * 0.03, fill=shade("grey"))
    p.shine(W * 0.34, H * 0.14, W * 0.4, s * 0.04)
    p.add("</g>")


def toolbox(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{W*0.35:.1f},{H*0.3:.1f} L{W*0.35:.1f},{H*0.08:.1f} L{W*0.65:.1f},{H*0.08:.1f} L{W*0.65:.1f},{H*0.3:.1f}",
           fill="none", sw=sw * 1.4)
    p.rect(sw / 2, H * 0.3, W - sw, H * 0.7 - sw / 2, H * 0.1, fill=main("red"))
    p.rect(sw / 2, H * 0.3, W - sw, H * 0.2, H * 0.06, fill=shade("red"))
    p.rect(W * 0.45, H * 0.42, W * 0.1, H * 0.16, 2, fill=main("steel"), sw=sw * 0.6)


def nail(p, name):
    cx, cy = p.W / 2, p.H / 2
    r = min(p.W, p.H) / 2 - p.sw / 2
    p.circle(cx, cy, r, fill=main("steel"))
    p.circle(cx, cy, r * 0.55, fill=main("grey"), stroke=None)
    p.circle(cx - r * 0.3, cy - r * 0.3, r * 0.2, fill=WHITE, stroke=None, opacity=0.7)


def pad_centre(p, name):
    round_button(p, "teal", icon_dot)


# ---------------------------------------------------------------- scene 6: lights, trays, items

def switch(p, name):
    on = " on" in name
    W, H, sw = p.W, p.H, p.sw
    plate = "cream" if on else "steel"
    p.rect(sw / 2, sw / 2, W - sw, H - sw, min(W, H) * 0.18, fill=main(plate))
    if on:
        p.rect(sw * 1.5, sw * 1.5, W - sw * 3, H - sw * 3, min(W, H) * 0.14, fill=main("yellow"), stroke=None, opacity=0.55)
    p.rect(W * 0.3, H * 0.18, W * 0.4, H * 0.64, W * 0.1, fill=main("grey") if not on else shade("yellow"))
    ty = H * 0.22 if on else H * 0.5
    p.rect(W * 0.34, ty, W * 0.32, H * 0.28, W * 0.08, fill=WHITE if on else main("dark"))
    for y in (0.09, 0.91):
        p.circle(W / 2, H * y, min(W, H) * 0.04, fill=shade(plate), sw=sw * 0.4)


def shelf(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 6, fill=main("wood"))
    p.rect(sw * 3, sw * 3, W - sw * 6, H - sw * 6, 4, fill=shade("wood"))
    n = 3
    for k in range(1, n + 1):
        y = sw * 3 + (H - sw * 6) * k / n - 12
        p.rect(sw * 2, y, W - sw * 4, 16, 4, fill=main("wood"))


def tray(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, min(W, H) * 0.16, fill=main("wood"))
    p.rect(sw * 2.5, sw * 2.5, W - sw * 5, H - sw * 5, min(W, H) * 0.1, fill=main("sand"), sw=sw * 0.8)


def window_item(p, name):
    c = colour_of(name, p, "blue")
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, min(W, H) * 0.12, fill=main("wood"))
    p.rect(W * 0.14, H * 0.14, W * 0.72, H * 0.72, min(W, H) * 0.06, fill=main(c))
    p.line(W / 2, H * 0.14, W / 2, H * 0.86, sw=sw)
    p.line(W * 0.14, H / 2, W * 0.86, H / 2, sw=sw)
    p.line(W * 0.22, H * 0.42, W * 0.4, H * 0.22, stroke=WHITE, sw=sw * 1.2, opacity=0.8)


def door(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, min(W, H) * 0.3, fill=main("brown"))
    for y0, y1 in ((0.14, 0.45), (0.55, 0.88)):
        p.rect(W * 0.2, H * y0, W * 0.6, H * (y1 - y0), min(W, H) * 0.06, fill=shade("brown"), sw=sw * 0.6)
    p.circle(W * 0.76, H * 0.52, min(W, H) * 0.06, fill=main("yellow"), sw=sw * 0.6)


def flowers(p, name):
    c = colour_of(name, p)
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{W*0.15:.1f},{H*0.62:.1f} L{W*0.85:.1f},{H*0.62:.1f} L{W*0.76:.1f},{H-sw/2:.1f} L{W*0.24:.1f},{H-sw/2:.1f} Z",
           fill=main("orange"))
    p.rect(W * 0.1, H * 0.58, W * 0.8, H * 0.1, H * 0.04, fill=shade("orange"))
    for fx, fy in ((0.3, 0.3), (0.5, 0.2), (0.7, 0.32)):
        p.line(W * fx, H * fy, W * 0.5, H * 0.6, stroke=shade("green"), sw=sw)
    for fx, fy in ((0.3, 0.3), (0.5, 0.2), (0.7, 0.32)):
        r = min(W, H) * 0.1
        for k in range(5):
            a = k * 2 * math.pi / 5
            p.circle(W * fx + math.cos(a) * r, H * fy + math.sin(a) * r, r * 0.75, fill=main(c), sw=sw * 0.6)
        p.circle(W * fx, H * fy, r * 0.55, fill=main("yellow") if c != "yellow" else main("orange"), sw=sw * 0.6)


def clock(p, name):
    cx, cy = p.W / 2, p.H / 2
    r = min(p.W, p.H) / 2 - p.sw / 2
    p.circle(cx, cy, r, fill=main("red"))
    p.circle(cx, cy, r * 0.8, fill=WHITE, sw=p.sw * 0.7)
    for k in range(12):
        a = k * math.pi / 6
        p.circle(cx + math.cos(a) * r * 0.65, cy + math.sin(a) * r * 0.65, r * 0.04, fill=INK, stroke=None)
    p.line(cx, cy, cx, cy - r * 0.5, sw=p.sw * 1.1)
    p.line(cx, cy, cx + r * 0.35, cy + r * 0.1, sw=p.sw * 1.1)
    p.circle(cx, cy, r * 0.07, fill=INK, stroke=None)


def roof_window(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw/2:.1f},{H-sw/2:.1f} L{sw/2:.1f},{H*0.45:.1f} A{W/2-sw/2:.1f},{H*0.45-sw/2:.1f} 0 0 1 {W-sw/2:.1f},{H*0.45:.1f} "
           f"L{W-sw/2:.1f},{H-sw/2:.1f} Z", fill=main("wood"))
    p.path(f"M{W*0.16:.1f},{H*0.88:.1f} L{W*0.16:.1f},{H*0.48:.1f} A{W*0.34:.1f},{H*0.32:.1f} 0 0 1 {W*0.84:.1f},{H*0.48:.1f} "
           f"L{W*0.84:.1f},{H*0.88:.1f} Z", fill=main("sky"))
    p.line(W / 2, H * 0.17, W / 2, H * 0.88, sw=sw)
    p.line(W * 0.16, H * 0.55, W * 0.84, H * 0.55, sw=sw)


def bird(p, name):
    W, H, sw = p.W, p.H, p.sw
    c = colour_of(name, p, "blue")
    p.ellipse(W * 0.48, H * 0.58, W * 0.34, H * 0.3, fill=main(c))
    p.circle(W * 0.72, H * 0.36, min(W, H) * 0.2, fill=main(c))
    p.poly([(W * 0.86, H * 0.3), (W - sw / 2, H * 0.38), (W * 0.86, H * 0.44)], fill=main("orange"), sw=sw * 0.7)
    p.circle(W * 0.76, H * 0.32, min(W, H) * 0.045, fill=INK, stroke=None)
    p.path(f"M{W*0.3:.1f},{H*0.5:.1f} Q{W*0.45:.1f},{H*0.25:.1f} {W*0.6:.1f},{H*0.55:.1f} Z", fill=shade(c), sw=sw * 0.7)
    p.poly([(W * 0.16, H * 0.5), (sw / 2, H * 0.4), (sw / 2, H * 0.68)], fill=shade(c), sw=sw * 0.7)
    p.line(W * 0.42, H * 0.86, W * 0.42, H - sw / 2, sw=sw * 0.8)
    p.line(W * 0.56, H * 0.86, W * 0.56, H - sw / 2, sw=sw * 0.8)


def star(p, name):
    cx, cy = p.W / 2, p.H / 2
    r = min(p.W / 2 / 0.95, p.H / 2 / 0.9) - p.sw
    p.poly(star_points(cx, cy + r * 0.08, r, inner=0.5), fill=main("yellow"), sw=p.sw)
    p.circle(cx - r * 0.15, cy - r * 0.1, r * 0.1, fill=WHITE, stroke=None, opacity=0.6)


# ---------------------------------------------------------------- loading overlay

def bar_frame(p, name):
    p.box(r=(p.H - p.sw) / 2, fill=main("white"), sw=p.sw)


def bar(p, name):
    c = p.col if p.col in ("green", "grass", "blue", "orange", "yellow") else "green"
    sw = min(p.sw, p.H * 0.1)
    # round ends: sliced drawing keeps half the short side at each end as it is
    r = (p.H - sw) / 2
    p.rect(sw / 2, sw / 2, p.W - sw, p.H - sw, r, fill=main(c), stroke=shade(c), sw=sw)
    p.rect(p.H * 0.4, p.H * 0.2, p.W - p.H * 0.8, p.H * 0.16, p.H * 0.08, fill=WHITE, stroke=None, opacity=0.45)


def ad_badge(p, name):
    round_button(p, "yellow", icon_ad)


# ---------------------------------------------------------------- minigame

def vehicle(p, name):
    """The runner: a little red dumper truck with big wheels, facing right."""
    W, H, sw = p.W, p.H, p.sw
    wr = H * 0.22
    p.path(f"M{sw/2:.1f},{H*0.22:.1f} L{W*0.55:.1f},{H*0.22:.1f} L{W*0.5:.1f},{H*0.66:.1f} L{W*0.06:.1f},{H*0.66:.1f} Z",
           fill=main("yellow"))
    p.path(f"M{W*0.52:.1f},{H*0.66:.1f} L{W*0.56:.1f},{H*0.08:.1f} L{W*0.8:.1f},{H*0.08:.1f} L{W-sw/2:.1f},{H*0.4:.1f} "
           f"L{W-sw/2:.1f},{H*0.7:.1f} Z", fill=main("red"))
    p.path(f"M{W*0.62:.1f},{H*0.38:.1f} L{W*0.64:.1f},{H*0.17:.1f} L{W*0.77:.1f},{H*0.17:.1f} L{W*0.88:.1f},{H*0.38:.1f} Z",
           fill=main("sky"), sw=sw * 0.7)
    p.rect(sw / 2, H * 0.58, W - sw, H * 0.16, H * 0.06, fill=main("dark"))
    for x in (W * 0.22, W * 0.78):
        wheel_at(p, x, H - wr - sw / 2, wr)


def runner_wall(p, name):
    """A tall brick wall to hop over."""
    W, H, sw = p.W, p.H, p.sw
    c = {"wall0": "orange", "wall2": "purple"}.get(name, "red")
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 6, fill=main(c))
    rows = max(4, round(H / 49))  # bricks of the same height on walls of any height
    rh = (H - sw) / rows
    bw = (W - sw) / 3
    for r in range(rows):
        y = sw / 2 + r * rh
        if r:
            p.line(sw, y, W - sw, y, stroke=main("cream"), sw=sw * 0.7)
        off = 0 if r % 2 == 0 else bw / 2
        x = off + bw
        while x < W - sw:
            p.line(x, y + sw * 0.5, x, y + rh - sw * 0.5, stroke=main("cream"), sw=sw * 0.7)
            x += bw
    p.rect(sw / 2, sw / 2, W - sw, rh, 6, fill=shade(c))
    p.rect(sw * 1.5, sw, W * 0.12, H - 2 * sw, 0, fill=WHITE, stroke=None, opacity=0.18)


def flag(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(W * 0.12, sw / 2, W * 0.12, H - sw, W * 0.06, fill=main("steel"))
    p.path(f"M{W*0.24:.1f},{H*0.08:.1f} Q{W*0.6:.1f},{H*0.0:.1f} {W-sw/2:.1f},{H*0.14:.1f} L{W*0.8:.1f},{H*0.3:.1f} "
           f"L{W-sw/2:.1f},{H*0.48:.1f} Q{W*0.6:.1f},{H*0.36:.1f} {W*0.24:.1f},{H*0.46:.1f} Z", fill=main("yellow"))
    p.circle(W * 0.18, sw, W * 0.1, fill=main("yellow"), sw=sw * 0.6)


def icon_jump(times):
    def draw(p, cx, cy, s):
        step = s * 0.7
        y0 = cy + (times - 1) * step / 2
        for k in range(times):
            y = y0 - k * step
            p.poly([(cx - s, y + s * 0.35), (cx, y - s * 0.55), (cx + s, y + s * 0.35), (cx + s * 0.6, y + s * 0.7),
                    (cx, y + s * 0.05), (cx - s * 0.6, y + s * 0.7)], fill=WHITE, sw=p.sw * 0.9)
    return draw


def hills(p, name):
    """Rolling hills, drawn repeated side by side: the outline leaves both edges at the
    same height and slope, and only the top is stroked, so copies meet without a seam."""
    W, H, sw = p.W, p.H, p.sw
    n = max(1, round(W / 400))
    step = W / n
    base = H * 0.55
    top = ""
    for k in range(n):
        x = k * step
        peak = sw if k % 2 == 0 else H * 0.25
        top += (f" C{x + step*0.15:.1f},{base:.1f} {x + step*0.2:.1f},{peak:.1f} {x + step*0.35:.1f},{peak:.1f}"
                f" C{x + step*0.5:.1f},{peak:.1f} {x + step*0.55:.1f},{H*0.45:.1f} {x + step*0.7:.1f},{H*0.4:.1f}"
                f" C{x + step*0.85:.1f},{H*0.35:.1f} {x + step*0.9:.1f},{base:.1f} {x + step:.1f},{base:.1f}")
    p.path(f"M0,{H:.1f} L0,{base:.1f}{top} L{W:.1f},{H:.1f} Z", fill=main("grass"), stroke=None)
    # the stroke runs a little past both edges, flat there, and is cut by the picture's border
    p.path(f"M{-sw * 4:.1f},{base:.1f} L0,{base:.1f}{top} L{W + sw * 4:.1f},{base:.1f}", fill="none",
           stroke=shade("grass"), sw=sw)


def flying_bird(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.path(f"M{sw:.1f},{H*0.35:.1f} Q{W*0.25:.1f},{sw/2:.1f} {W*0.5:.1f},{H*0.6:.1f} Q{W*0.75:.1f},{sw/2:.1f} {W-sw:.1f},{H*0.35:.1f} "
           f"Q{W*0.75:.1f},{H*0.35:.1f} {W*0.5:.1f},{H-sw:.1f} Q{W*0.25:.1f},{H*0.35:.1f} {sw:.1f},{H*0.35:.1f} Z",
           fill=main("dark"))


def dark_bar(p, name):
    p.box(r=(p.H - p.sw) / 2, fill=main("dark"), sw=p.sw)
    p.rect(p.sw * 1.5, p.H * 0.6, p.W - p.sw * 3, p.H * 0.15, p.H * 0.07, fill=shade("dark"), stroke=None)


def overlay(p, name):
    """The loading screen: night blue with a few soft stars."""
    flat(p, name)
    for k, (x, y) in enumerate(((0.1, 0.15), (0.3, 0.25), (0.55, 0.12), (0.8, 0.2), (0.9, 0.75), (0.15, 0.8), (0.7, 0.85))):
        r = 14 + 6 * (k % 3)
        p.poly(star_points(p.W * x, p.H * y, r), fill=main("yellow"), stroke=None, opacity=0.35)


def tool_shelf(p, name):
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, min(H * 0.3, 6), fill=main("wood"), sw=sw)
    p.rect(sw, sw, W - 2 * sw, H * 0.25, 0, fill=WHITE, stroke=None, opacity=0.3)


# ---------------------------------------------------------------- lookup


# ---------------------------------------------------------------- keepsakes: the child's own house, drawn to be tinted

def keepsake_front(p, name):
    """The house front in white: the game tints it with the colour the child painted."""
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 4, fill=WHITE)
    p.rect(sw, sw, W - 2 * sw, H * 0.05, 0, fill=shade("white"), stroke=None)


def keepsake_side(p, name):
    """A side wall in white, tinted like the front."""
    W, H, sw = p.W, p.H, p.sw
    p.rect(sw / 2, sw / 2, W - sw, H - sw, 4, fill=WHITE)
    p.rect(sw, sw, W * 0.18, H - 2 * sw, 0, fill=shade("white"), stroke=None)
    for k in range(1, 6):
        p.line(W * 0.55, H * k / 6 - 20, W * 0.55, H * k / 6 + 20, stroke=shade("white"), sw=sw * 0.8)


def keepsake_frame(p, name):
    """The card a small house stands on in the menu: sky over a strip of grass."""
    W, H, sw = p.W, p.H, p.sw
    r = min(W, H) * 0.14
    p.rect(sw / 2, sw / 2, W - sw, H - sw, r, fill=main("sky"))
    p.rect(sw, H * 0.78, W - 2 * sw, H * 0.22 - sw, 0, fill=main("grass"), stroke=None)
    p.rect(sw / 2, sw / 2, W - sw, H - sw, r, fill="none")


def embed(p, fn, name, size, cx, cy, width):
    """Another sprite's drawing, scaled to `width` and centred on (cx, cy)."""
    sub = Pic(size, [1, 1, 1, 1], p.collection)
    fn(sub, name)
    k = width / sub.W
    p.defs.extend(sub.defs)
    p.add(f'<g transform="translate({cx - sub.W * k / 2:.2f},{cy - sub.H * k / 2:.2f}) scale({k:.4f})">'
          + "".join(sub.parts) + "</g>")


GO_SCENES = {  # the picture on each scene's button: what the child does there
    "go scene2": ("orange", lorry_cab, "lorry cab red", (2.0, 1.3)),
    "go scene3": ("teal", brick_row, "brick1", (2.0, 0.8)),
    "go scene5": ("purple", hammer, "hammer", (1.6, 1.6)),
    "go scene4": ("pink", brush, "brush", (1.0, 1.6)),
    "go scene6": ("blue", switch, "light on b", (1.2, 1.6)),
}


def go_scene(p, name):
    colour, fn, inner, size = GO_SCENES[name]

    def icon(q, cx, cy, s):
        width = 1.9 * s * min(1.0, size[0] / size[1])
        embed(q, fn, inner, size, cx, cy, width)
    round_button(p, colour, icon)


RULES = [
    (r"^front$", keepsake_front),
    (r"^side$", keepsake_side),
    (r"^(frame|card)$", keepsake_frame),
    (r"^go scene\d$", go_scene),
    (r"^(background|sky)$", sky),
    (r"^bg", sky),
    (r"ground$", ground),
    (r"^road$", road),
    (r"^car\b", car),
    (r"^small wheel$|^wheel", wheel),
    (r"^bush$", bush),
    (r"^tree$", tree),
    (r"^hedge$", hedge),
    (r"^oak$", oak),
    (r"^shed$", shed),
    (r"^garage$", garage),
    (r"^grass$", grass),
    (r"^(dim|darkness|adshade|shade)$", flat),
    (r"^glow", glow),
    (r"^next$", next_button),
    (r"^arrow (left|right|up|down)$", arrow),
    (r"^marker$", marker),
    (r"^(nail spot|circle|place)", ghost_ring),
    (r"^(tomble|quib|varnel)$", logo_word),
    (r"^hat\d*$", hat),
    (r"^(panel|exitpanel)$", panel),
    (r"^play$", menu_button("green", icon_play)),
    (r"^rate$", menu_button("yellow", icon_star)),
    (r"^(privacy|privacybtn)$", menu_button("purple", icon_info)),
    (r"^home$", menu_button("blue", icon_home)),
    (r"^retry$", menu_button("green", icon_retry)),
    (r"^ad icon$", menu_button("orange", icon_play)),
    (r"^(okbtn|button)$", text_button("green")),
    # The answers to a question for a grown-up: one neutral colour, so none nudges.
    (r"^(accept|decline|yes|no)$", text_button("sky")),
    (r"^policylink$", text_button("blue")),
    (r"^lorry cab$", lorry_cab),
    (r"^lorry window$", lorry_window),
    (r"^lorry bed$", lorry_bed),
    (r"^lorry (rack|post)$", steel_bar),
    (r"^loader body$", loader_body),
    (r"^loader cab$", loader_cab),
    (r"^arm$", loader_arm),
    (r"^jaw", loader_jaw),
    (r"^load\d*$", crate),
    (r"^(brick\d|wall one line|wall back line)$", brick_row),
    (r"^wall (back|front) base$", wall_base),
    (r"^mortar", mortar),
    (r"^tub$", tub),
    (r"^tub cement$", cement_mound),
    (r"^trowel$", trowel),
    (r"^cement load$", cement_load),
    (r"^(house bare)$", house_bare),
    (r"^(house paint|house)$", house_paint),
    (r"^house front$", house_front),
    (r"^house frame$", house_frame),
    (r"^roof$", roof),
    (r"^wall\d (bare|paint)$", wall_panel),
    (r"^bucket$", bucket),
    (r"^pot$", pot),
    (r"^bucket rim$", bucket_rim),
    (r"^(bucket paint|box paint)$", paint_surface),
    (r"^brush$", brush),
    (r"^brush paint$", brush_paint),
    (r"^paint box$", paint_box),
    (r"^crane tower$", crane_tower),
    (r"^crane jib$", crane_jib),
    (r"^crane cab$", crane_cab),
    (r"^rope", rope),
    (r"^coil$", coil),
    (r"^pulley$", pulley),
    (r"^wall piece$", piece("wall")),
    (r"^door piece$", piece("door")),
    (r"^window piece$", piece("window")),
    (r"^roof piece$", piece("roof")),
    (r"^hammer$", hammer),
    (r"^toolbox$", toolbox),
    (r"^nail$", nail),
    (r"^pad centre$", pad_centre),
    (r"^light (on|off) b$", switch),
    (r"^shelf$", shelf),
    (r"^tray$", tray),
    (r"^window (blue|green|red|yellow)$", window_item),
    (r"^door$", door),
    (r"^flowers", flowers),
    (r"^clock$", clock),
    (r"^roof window$", roof_window),
    (r"^bird$", lambda p, n: flying_bird(p, n) if p.collection == "minigame" else bird(p, n)),
    (r"^vehicle$", vehicle),
    (r"^wall\d$", runner_wall),
    (r"^flag$", flag),
    (r"^singletap$", menu_button("green", icon_jump(1))),
    (r"^doubletap$", menu_button("blue", icon_jump(2))),
    (r"^replay$", menu_button("blue", icon_retry)),
    (r"^hills$", hills),
    (r"^(barbg|loadingbarbg)$", dark_bar),
    (r"^loadingbar$", bar),
    (r"^overlay$", overlay),
    (r"^tool shelf$", tool_shelf),
    (r"^star$", star),
    (r"^barframe$", bar_frame),
    (r"^bar$", bar),
    (r"^adbadge$", ad_badge),
]


def draw(collection, name, size, fill):
    """SVG text for one sprite, or None when no drawing fits the name."""
    for pattern, fn in RULES:
        if re.search(pattern, name):
            p = Pic(size, fill, collection)
            if fn(p, name) is False:
                return None
            return p.svg()
    return None
