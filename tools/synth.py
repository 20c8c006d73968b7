#!/usr/bin/env python3
"""Small tone synthesiser for the game's jingles, clicks, engine and music.

  tools/synth.py NAME OUT.wav     writes one raw sound (float mix, 22050 Hz mono);
                                  tools/make_sounds levels and trims it with sox.

Loops (trucksound, bgmusic) are mixed into a ring: a note's tail that runs
past the end is added back at the start, so the loop point has no click.
"""
import math
import random
import struct
import sys
import wave

RATE = 22050


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12.0)


NOTE = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def note(name):
    """'C5', 'F#4', 'Bb3' to a frequency."""
    base = NOTE[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        base += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        base -= 1
        rest = rest[1:]
    return midi(12 * (int(rest) + 1) + base)


class Mix:
    def __init__(self, seconds, ring=False):
        self.n = int(round(seconds * RATE))
        self.buf = [0.0] * self.n
        self.ring = ring

    def add(self, start, samples, gain=1.0):
        i0 = int(round(start * RATE))
        for k, v in enumerate(samples):
            i = i0 + k
            if self.ring:
                i %= self.n
            elif i >= self.n:
                break
            self.buf[i] += v * gain

    def write(self, path):
        peak = max(1e-9, max(abs(v) for v in self.buf))
        scale = 0.89 / peak
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(v * scale * 32767)) for v in self.buf))


def tone(freq, dur, kind="sine", attack=0.005, decay=None, bend=0.0, vibrato=0.0):
    """One note: an attack, then an exponential decay (or a hold and release)."""
    out = []
    n = int(dur * RATE)
    ph = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + bend * t / dur) * (1 + vibrato * math.sin(2 * math.pi * 5.5 * t))
        ph += 2 * math.pi * f / RATE
        if kind == "sine":
            v = math.sin(ph)
        elif kind == "bell":  # sine with a soft octave and a fifth-twelfth partial
            v = math.sin(ph) + 0.35 * math.sin(2 * ph) * math.exp(-t * 6) + 0.12 * math.sin(3 * ph) * math.exp(-t * 9)
        elif kind == "tri":
            v = 2 / math.pi * math.asin(math.sin(ph))
        elif kind == "saw":
            v = ((ph / (2 * math.pi)) % 1.0) * 2 - 1
        else:
            v = math.sin(ph)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        if decay:
            env *= math.exp(-t / decay)
        rel = 0.02
        if t > dur - rel:
            env *= max(0.0, (dur - t) / rel)
        out.append(v * env)
    return out


def noise(dur, seed, attack=0.01, decay=0.05, colour=0.6):
    """A burst of softened noise (one-pole low-pass; colour near 1 is darker)."""
    rnd = random.Random(seed)
    out, y = [], 0.0
    n = int(dur * RATE)
    for i in range(n):
        t = i / RATE
        y = colour * y + (1 - colour) * rnd.uniform(-1, 1)
        env = min(1.0, t / attack) * math.exp(-t / decay)
        out.append(y * env)
    return out


# ---------------------------------------------------------------- the sounds

def click():
    m = Mix(0.06)
    m.add(0, tone(1800, 0.035, "sine", attack=0.001, decay=0.008))
    m.add(0, noise(0.02, 1, attack=0.0005, decay=0.004, colour=0.2), 0.5)
    return m


def btndown():
    m = Mix(0.09)
    m.add(0, tone(900, 0.07, "sine", attack=0.001, decay=0.015, bend=0.4))
    m.add(0, noise(0.02, 2, attack=0.0005, decay=0.005, colour=0.3), 0.4)
    return m


def hammer():
    # three knocks: a thud with a wooden crack on top
    m = Mix(1.1)
    for k, t in enumerate((0.0, 0.35, 0.7)):
        m.add(t, tone(140, 0.2, "sine", attack=0.001, decay=0.05, bend=-0.3))
        m.add(t, tone(620, 0.08, "tri", attack=0.0005, decay=0.015))
        m.add(t, noise(0.08, 10 + k, attack=0.0005, decay=0.012, colour=0.35), 0.8)
    return m


def truck():
    # a diesel rumble; every part repeats a whole number of times in 2 s
    d = 2.0
    m = Mix(d, ring=True)
    n = int(d * RATE)
    out = []
    for i in range(n):
        t = i / RATE
        pulse = 0.6 + 0.4 * math.sin(2 * math.pi * 12 * t) ** 2  # firing pulses, 12 per second
        v = (math.sin(2 * math.pi * 48 * t) + 0.6 * math.sin(2 * math.pi * 96 * t + 0.5)
             + 0.3 * math.sin(2 * math.pi * 144 * t + 1.0) + 0.15 * math.sin(2 * math.pi * 240 * t))
        out.append(v * pulse * (0.9 + 0.1 * math.sin(2 * math.pi * 1.5 * t)))
    m.add(0, out)
    return m


def arpeggio(notes, step, length, kind="bell", decay=0.35, gain=1.0, m=None, start=0.0):
    m = m or Mix(start + step * len(notes) + length)
    for i, nm in enumerate(notes):
        m.add(start + i * step, tone(note(nm), length, kind, attack=0.004, decay=decay), gain)
    return m


def task4():
    # a rising chime that ends on a ringing chord
    m = Mix(1.6)
    arpeggio(["C5", "E5", "G5", "C6", "E6"], 0.09, 0.6, m=m)
    for nm in ("C6", "E6", "G6"):
        m.add(0.5, tone(note(nm), 1.05, "bell", attack=0.004, decay=0.4), 0.6)
    return m


def task():
    # the runner's success jingle
    m = Mix(1.5)
    for t, nm in ((0.0, "G4"), (0.12, "C5"), (0.24, "E5"), (0.36, "G5")):
        m.add(t, tone(note(nm), 0.3, "tri", attack=0.004, decay=0.12))
    for nm in ("C5", "E5", "G5", "C6"):
        m.add(0.5, tone(note(nm), 0.95, "bell", attack=0.004, decay=0.35), 0.5)
    return m


def gamefail():
    # soft "oh-oh": three falling notes with a sagging last one
    m = Mix(1.3)
    m.add(0.0, tone(note("G4"), 0.25, "tri", attack=0.01, decay=0.15))
    m.add(0.25, tone(note("E4"), 0.25, "tri", attack=0.01, decay=0.15))
    m.add(0.5, tone(note("C4"), 0.75, "tri", attack=0.01, decay=0.3, bend=-0.12, vibrato=0.01))
    return m


def crowd():
    """A bright cheer: a swelling bed of soft noise with a burst of clapping."""
    m = Mix(1.6)
    rnd = random.Random(5)
    bed = noise(1.6, 20, attack=0.25, decay=0.9, colour=0.55)
    m.add(0, bed, 0.5)
    for k in range(40):
        t = rnd.uniform(0.05, 1.2)
        m.add(t, noise(0.05, 100 + k, attack=0.0005, decay=0.008, colour=0.15), rnd.uniform(0.3, 0.8))
    return m


def bgmusic():
    """A gentle 24-bar loop: bass, soft chords and a music-box melody, at 100 beats a minute."""
    beat = 0.6
    bars = 8
    d = bars * 4 * beat  # 19.2 s
    m = Mix(d, ring=True)
    chords = [("C3", ["E4", "G4", "C5"]), ("A2", ["E4", "A4", "C5"]), ("F2", ["F4", "A4", "C5"]), ("G2", ["D4", "G4", "B4"]),
              ("C3", ["E4", "G4", "C5"]), ("A2", ["E4", "A4", "C5"]), ("F2", ["F4", "A4", "C5"]), ("G2", ["D4", "G4", "B4"])]
    melody = [
        ["E5", None, "G5", None, "E5", "D5", "C5", None],
        ["C5", None, "E5", None, "A5", "G5", "E5", None],
        ["F5", None, "A5", None, "G5", "F5", "E5", None],
        ["D5", None, "G5", None, "F5", "E5", "D5", None],
        ["E5", "G5", "C6", None, "G5", None, "E5", None],
        ["E5", None, "A5", "G5", "E5", None, "C5", None],
        ["F5", None, "E5", None, "D5", None, "C5", None],
        ["D5", None, "B4", None, "D5", None, None, None],
    ]
    for b, (bass, chord) in enumerate(chords):
        t0 = b * 4 * beat
        for k in range(2):
            m.add(t0 + k * 2 * beat, tone(note(bass), 2 * beat + 0.4, "tri", attack=0.02, decay=0.9), 0.55)
        for k in range(4):
            for nm in chord:
                m.add(t0 + k * beat + 0.3, tone(note(nm), 0.9, "sine", attack=0.02, decay=0.3), 0.12)
        for k, nm in enumerate(melody[b]):
            if nm:
                m.add(t0 + k * beat / 2, tone(note(nm), 1.2, "bell", attack=0.003, decay=0.4), 0.4)
    return m


SOUNDS = {"click": click, "btndownsound": btndown, "hammersound": hammer, "trucksound": truck,
          "task4": task4, "Task": task, "GameFail": gamefail, "crowd": crowd, "bgmusic": bgmusic}

if __name__ == "__main__":
    SOUNDS[sys.argv[1]]().write(sys.argv[2])
