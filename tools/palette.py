"""The one small palette every sprite is drawn from.

Bright flat colours, each with a darker shade for the shadowed side, and one
ink colour for every outline, so all scenes look like one picture book.
"""

INK = "#2b2340"          # every outline
WHITE = "#ffffff"
SHINE = "#ffffff"        # highlights, used with low opacity

# name: (main, shade)
COLOURS = {
    "red":    ("#ff5a4e", "#d63d33"),
    "orange": ("#ff9f1c", "#e07b00"),
    "yellow": ("#ffd23f", "#e8b100"),
    "green":  ("#5cc85a", "#3b9a3a"),
    "grass":  ("#8fd65a", "#66ad38"),
    "teal":   ("#2ec4b6", "#1f9488"),
    "sky":    ("#a8e0ff", "#7cc6f0"),
    "blue":   ("#3a86ff", "#2563c9"),
    "purple": ("#9b5de5", "#7440b8"),
    "pink":   ("#ff5fa2", "#d93d80"),
    "brown":  ("#b5703f", "#8a5128"),
    "wood":   ("#e0a458", "#b97f37"),
    "sand":   ("#f4d58d", "#d9b866"),
    "cement": ("#cfc9bf", "#a9a297"),
    "grey":   ("#9aa5b1", "#6f7a86"),
    "steel":  ("#d7dee6", "#aab4bf"),
    "dark":   ("#4a4e69", "#2f3248"),
    "cream":  ("#fff4d6", "#f0dcaa"),
    "white":  ("#ffffff", "#e6e9ef"),
    "night":  ("#1c1b3a", "#100f24"),
}


def main(name):
    return COLOURS[name][0]


def shade(name):
    return COLOURS[name][1]


def _rgb(hexcol):
    return tuple(int(hexcol[i:i + 2], 16) / 255.0 for i in (1, 3, 5))


def nearest(rgb):
    """Palette name closest to an (r, g, b) colour in 0..1."""
    best, bestd = "grey", 1e9
    for name, (m, _) in COLOURS.items():
        if name in ("night",):
            continue
        c = _rgb(m)
        # weighted distance: people see green differences most
        d = 2 * (c[0] - rgb[0]) ** 2 + 4 * (c[1] - rgb[1]) ** 2 + 3 * (c[2] - rgb[2]) ** 2
        if d < bestd:
            best, bestd = name, d
    return best
