#!/usr/bin/env python3
"""Makes the game's music, voices, footsteps, clicks and trigger sounds in assets/music/.

Everything is synthesised here (mono, 22050 Hz): short seamless music loops for the menu, the four
seasons and the levels, murmured "voices" (a buzzing source through moving vowel resonances),
footsteps, typing clicks, button sounds and the level triggers' one-off sounds. WAV files are
written with the standard library alone; Ogg Vorbis files are encoded with `oggenc` (Debian
package vorbis-tools). The output is the same on every run.

    python3 tools/make_music.py [--out DIR] [--only NAME ...]
"""

import argparse
import math
import os
import random
import shutil
import sys

# The WAV and Ogg writers of the sound effects, so both folders are encoded alike.
from make_sounds import write_ogg, write_wav

RATE = 22050
TAU = 2.0 * math.pi


# --- Building blocks -------------------------------------------------------------------------

def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def add_into(buf, track, at, wrap):
    """Mixes `track` into `buf` from sample `at`; with `wrap` the tail comes round to the start,
    which keeps a loop seamless."""
    n = len(buf)
    for i, v in enumerate(track):
        j = at + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buf[j] += v


def note_tone(freq, seconds, harmonics, attack, decay_rate, vibrato=0.0):
    n = int(seconds * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.0 * t))
        phase += TAU * f / RATE
        v = 0.0
        for mult, weight in harmonics:
            v += weight * math.sin(phase * mult)
        env = min(1.0, t / attack) if attack > 0 else 1.0
        out[i] = v * env * math.exp(-decay_rate * t)
    # A short release so no note ends in a click.
    tail = min(n, int(0.02 * RATE))
    for k in range(tail):
        out[n - 1 - k] *= k / tail
    return out


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def lowpass(samples, cutoff):
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    out, y = [], 0.0
    for v in samples:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [v - l for v, l in zip(samples, low)]


def resonator(samples, freqs, q):
    """A band-pass whose centre follows freqs[i] (a list as long as the samples, or a number)."""
    out = []
    y1 = y2 = 0.0
    for i, v in enumerate(samples):
        f = freqs[i] if isinstance(freqs, list) else freqs
        r = math.exp(-math.pi * f / (q * RATE))
        c = 2.0 * r * math.cos(TAU * f / RATE)
        y = (1.0 - r) * v + c * y1 - r * r * y2
        y2, y1 = y1, y
        out.append(y)
    return out


def envelope(samples, points):
    """Multiplies by a piecewise-linear envelope of (time, level) points."""
    out = []
    k = 0
    for i, v in enumerate(samples):
        t = i / RATE
        while k + 1 < len(points) - 1 and t > points[k + 1][0]:
            k += 1
        (t0, a), (t1, b) = points[k], points[min(k + 1, len(points) - 1)]
        level = a if t1 <= t0 else a + (b - a) * max(0.0, min(1.0, (t - t0) / (t1 - t0)))
        out.append(v * level)
    return out


def normalise(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def fade_edges(samples, seconds=0.01):
    n = min(len(samples) // 2, int(seconds * RATE))
    out = list(samples)
    for i in range(n):
        out[i] *= i / n
        out[-1 - i] *= i / n
    return out


# --- Music loops -----------------------------------------------------------------------------

PLUCK = ((1, 1.0), (2, 0.35), (3, 0.15), (4, 0.05))
MARIMBA = ((1, 1.0), (4, 0.25), (10, 0.05))
MELLOW = ((1, 1.0), (2, 0.2), (3, 0.08))
BELL = ((1, 1.0), (2.76, 0.4), (5.4, 0.2), (8.9, 0.08))
PAD = ((1, 1.0), (2, 0.12))


def loop_track(style):
    """A loop of whole bars: a pad on each chord, a bass line and a seeded melody."""
    rng = random.Random(style["seed"])
    beat = 60.0 / style["bpm"]
    bar = 4 * beat
    chords = style["chords"]
    bars = style["bars"]
    total = int(bars * bar * RATE)
    buf = [0.0] * total
    scale = style["scale"]
    for b in range(bars):
        chord = chords[b % len(chords)]
        start = int(b * bar * RATE)
        # The pad: the chord held through the bar, swelling in and out.
        for note in chord:
            add_into(buf, note_tone(midi_hz(note), bar, PAD, bar * 0.3, 0.3 / bar, 0.002),
                     start, True)
        # The bass: the root on the beats the style asks for.
        for at in style["bass_beats"]:
            add_into(buf, [2.2 * v for v in note_tone(midi_hz(chord[0] - 12), beat * 0.9, MELLOW,
                                                      0.01, 3.0)],
                     start + int(at * beat * RATE), True)
        # The melody: steps of the style's length, some left out, near the last note played.
        step = style["step"] * beat
        steps = int(round(bar / step))
        last = len(scale) // 2
        for s in range(steps):
            if rng.random() < style["rest"]:
                continue
            if s == 0 or rng.random() < 0.3:
                tones = [i for i, n in enumerate(scale) if n % 12 in [c % 12 for c in chord]]
                last = rng.choice(tones) if tones else last
            else:
                last = max(0, min(len(scale) - 1, last + rng.choice((-2, -1, -1, 1, 1, 2))))
            tone = note_tone(midi_hz(scale[last]), step * style["hold"], style["voice"], 0.005,
                             style["decay"])
            add_into(buf, [style["lead"] * v for v in tone], start + int(s * step * RATE), True)
        for at, note, gain in style.get("bells", ()):
            if b % 2 == 0:
                add_into(buf, [gain * v for v in note_tone(midi_hz(note), 3.0, BELL, 0.005, 1.2)],
                         start + int(at * beat * RATE), True)
    if style.get("drone"):
        rngd = random.Random(style["seed"] + 1)
        air = lowpass(noise(total / RATE, rngd), 300.0)
        d = midi_hz(style["drone"])
        for i in range(total):
            t = i / RATE
            buf[i] += 0.25 * math.sin(TAU * d * t) * (0.7 + 0.3 * math.sin(TAU * t / (total / RATE)))
            buf[i] += 0.6 * air[i]
    return buf


def major(root):
    steps = (0, 2, 4, 5, 7, 9, 11)
    return [root + o * 12 + s for o in range(3) for s in steps]


def minor(root):
    steps = (0, 2, 3, 5, 7, 8, 10)
    return [root + o * 12 + s for o in range(3) for s in steps]


def pentatonic(root):
    steps = (0, 2, 4, 7, 9)
    return [root + o * 12 + s for o in range(3) for s in steps]


STYLES = {
    # The menu: friendly, unhurried, F major.
    "menu_music.ogg": dict(seed=11, bpm=92, bars=10, step=0.5, rest=0.35, hold=1.6, decay=3.0,
                           lead=0.55, voice=PLUCK, bass_beats=(0, 2), scale=major(65),
                           chords=[(53, 57, 60), (58, 62, 65), (48, 52, 55), (53, 57, 60),
                                   (50, 53, 57)]),
    # Spring: bright and light, C major pentatonic plucks.
    "season1_music.ogg": dict(seed=21, bpm=104, bars=12, step=0.5, rest=0.25, hold=1.4,
                              decay=3.5, lead=0.55, voice=PLUCK, bass_beats=(0, 1.5, 2),
                              scale=pentatonic(72),
                              chords=[(48, 52, 55), (53, 57, 60), (45, 48, 52), (55, 59, 62)]),
    # Summer: warm marimba in G, a little busier.
    "season2_music.ogg": dict(seed=31, bpm=112, bars=12, step=0.25, rest=0.4, hold=2.0,
                              decay=5.0, lead=0.5, voice=MARIMBA, bass_beats=(0, 1, 2, 3),
                              scale=major(67),
                              chords=[(55, 59, 62), (60, 64, 67), (52, 55, 59), (50, 54, 57)]),
    # Autumn: slower and mellow, A minor.
    "season3_music.ogg": dict(seed=41, bpm=84, bars=10, step=0.5, rest=0.3, hold=1.8, decay=2.0,
                              lead=0.5, voice=MELLOW, bass_beats=(0, 2.5), scale=minor(69),
                              chords=[(57, 60, 64), (53, 57, 60), (48, 52, 55), (52, 56, 59)]),
    # Night over the cemetery: low drone, sparse bells, D minor.
    "season4_music.ogg": dict(seed=51, bpm=66, bars=8, step=1.0, rest=0.55, hold=2.5, decay=0.9,
                              lead=0.45, voice=BELL, bass_beats=(0,), scale=minor(62), drone=38,
                              bells=((0, 74, 0.35), (2.5, 69, 0.25)),
                              chords=[(50, 53, 57), (46, 50, 53), (49, 52, 55), (50, 53, 57)]),
    # In the maze: a light pulse in E minor pentatonic.
    "level_music.ogg": dict(seed=61, bpm=100, bars=12, step=0.5, rest=0.45, hold=1.2, decay=4.0,
                            lead=0.4, voice=MARIMBA, bass_beats=(0, 1, 2, 3),
                            scale=pentatonic(64),
                            chords=[(52, 55, 59), (48, 52, 55), (50, 55, 59), (47, 50, 54)]),
    # In the cemetery's mazes: darker, with a drone.
    "level_music_cemetery.ogg": dict(seed=71, bpm=72, bars=8, step=1.0, rest=0.5, hold=2.0,
                                     decay=1.2, lead=0.35, voice=BELL, bass_beats=(0, 2),
                                     scale=minor(57), drone=33,
                                     chords=[(45, 48, 52), (41, 45, 48), (44, 47, 50),
                                             (45, 48, 52)]),
}


# --- Voices ----------------------------------------------------------------------------------

VOWELS = ((730, 1090), (270, 2290), (530, 1840), (570, 840), (300, 870), (640, 1190))


def voices(seed, seconds=9.0):
    """Far-off murmuring: phrases of syllables, a buzz through two moving vowel resonances."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    buf = [0.0] * n
    t = 0.4
    while t < seconds - 1.5:
        speaker = rng.uniform(95.0, 210.0)
        syllables = rng.randint(4, 9)
        length = 0.0
        f1, f2, amp, pitch = [], [], [], []
        for _ in range(syllables):
            d = rng.uniform(0.12, 0.24)
            a, b = rng.choice(VOWELS), rng.choice(VOWELS)
            m = int(d * RATE)
            for i in range(m):
                x = i / m
                f1.append(a[0] + (b[0] - a[0]) * x)
                f2.append(a[1] + (b[1] - a[1]) * x)
                amp.append(math.sin(math.pi * x) ** 0.7)
                pitch.append(speaker * (1.0 + 0.12 * math.sin(TAU * (length + i / RATE) * 1.3)))
            length += d
        src, phase = [], 0.0
        for p in pitch:
            phase = (phase + p / RATE) % 1.0
            src.append((2.0 * phase - 1.0) * 0.6 + rng.uniform(-0.15, 0.15))
        voiced = [x + y for x, y in zip(resonator(src, f1, 8.0), resonator(src, f2, 12.0))]
        voiced = [v * a for v, a in zip(voiced, amp)]
        add_into(buf, lowpass(voiced, 2500.0), int(t * RATE), False)
        t += length + rng.uniform(0.4, 1.4)
    return buf


# The characters' own short calls: each speaks at its own pitch and pace.
CHARACTER_VOICES = (
    ("kivexr", 210, 0.16), ("kivexy", 240, 0.15), ("owl", 330, 0.3), ("mug", 120, 0.2),
    ("doge", 180, 0.12), ("fox", 260, 0.13), ("steve", 105, 0.22), ("chicken", 420, 0.09),
    ("goat", 300, 0.28), ("fred", 140, 0.18), ("bruno", 90, 0.24), ("rookie", 200, 0.14),
    ("jumper", 280, 0.11), ("puncher", 110, 0.17), ("ghost", 160, 0.35),
)


def character_call(pitch, syllable, seed):
    rng = random.Random(seed)
    count = rng.randint(2, 4)
    n = int((count * syllable + 0.15) * RATE)
    buf = [0.0] * n
    for k in range(count):
        m = int(syllable * RATE * rng.uniform(0.8, 1.0))
        a, b = rng.choice(VOWELS), rng.choice(VOWELS)
        f0 = pitch * rng.uniform(0.9, 1.25)
        src, f1, f2, phase = [], [], [], 0.0
        for i in range(m):
            x = i / m
            phase = (phase + f0 * (1.0 + 0.2 * (0.5 - x)) / RATE) % 1.0
            src.append((2.0 * phase - 1.0) * math.sin(math.pi * x))
            f1.append(a[0] + (b[0] - a[0]) * x)
            f2.append(a[1] + (b[1] - a[1]) * x)
        voiced = [p + q for p, q in zip(resonator(src, f1, 8.0), resonator(src, f2, 12.0))]
        add_into(buf, voiced, int(k * syllable * RATE), False)
    return lowpass(buf, 3500.0)


def character_clips():
    out = {}
    for c, (stem, pitch, syllable) in enumerate(CHARACTER_VOICES):
        for i in range(1, 4):
            out[f"voice_{stem}_{i}.ogg"] = (
                lambda p=pitch, s=syllable, seed=1000 + 10 * c + i: character_call(p, s, seed),
                0.6, False)
    return out


# --- Footsteps, clicks, buttons --------------------------------------------------------------

def footsteps():
    """Two steps in a one-second loop."""
    rng = random.Random(81)
    buf = [0.0] * RATE
    for at in (0.0, 0.5):
        hit = envelope(lowpass(noise(0.18, rng), 900.0), [(0, 0), (0.005, 1.0), (0.18, 0.0)])
        thump = note_tone(70.0, 0.12, ((1, 1.0),), 0.003, 30.0)
        add_into(buf, [h * 2.0 + 0.5 * v for h, v in zip(hit, thump + [0.0] * len(hit))],
                 int(at * RATE), True)
    return buf


def type_click(seed, tone):
    rng = random.Random(seed)
    click = envelope(highpass(noise(0.03, rng), 1500.0), [(0, 1.0), (0.03, 0.0)])
    ping = note_tone(tone, 0.03, ((1, 1.0),), 0.0, 120.0)
    return [c + 0.3 * p for c, p in zip(click, ping)]


def button_tick():
    return note_tone(2100.0, 0.05, ((1, 1.0), (2, 0.2)), 0.001, 70.0)


def button_purchased():
    buf = [0.0] * int(0.7 * RATE)
    for k, note in enumerate((72, 76, 79, 84)):
        add_into(buf, note_tone(midi_hz(note), 0.35, MARIMBA, 0.003, 7.0), int(k * 0.09 * RATE),
                 False)
    return buf


def button_plop():
    n = int(0.12 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (900.0 * math.exp(-18.0 * t) + 180.0) / RATE
        out.append(math.sin(phase) * math.exp(-25.0 * t))
    return out


# --- Level triggers --------------------------------------------------------------------------

def bird():
    rng = random.Random(91)
    buf = [0.0] * int(1.6 * RATE)
    t = 0.05
    while t < 1.3:
        d = rng.uniform(0.05, 0.11)
        f0, f1 = rng.uniform(2600, 3600), rng.uniform(3200, 4400)
        m = int(d * RATE)
        chirp, phase = [], 0.0
        for i in range(m):
            x = i / m
            phase += TAU * (f0 + (f1 - f0) * x) / RATE
            chirp.append(math.sin(phase) * math.sin(math.pi * x))
        add_into(buf, chirp, int(t * RATE), False)
        t += d + rng.uniform(0.03, 0.2)
    return buf


def horror_gate():
    rng = random.Random(101)
    n = int(2.4 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        f = 95.0 + 40.0 * math.sin(TAU * 0.6 * t) + 12.0 * math.sin(TAU * 7.0 * t)
        phase = (phase + f / RATE) % 1.0
        out.append((2.0 * phase - 1.0) * (0.6 + 0.4 * rng.random()))
    creak = resonator(out, 700.0, 6.0)
    return envelope(creak, [(0, 0), (0.1, 1.0), (2.0, 0.8), (2.4, 0.0)])


def turn_around():
    """A whoosh, swelling and fading."""
    rng = random.Random(111)
    n = int(1.2 * RATE)
    sweep = [500.0 + 1800.0 * math.sin(math.pi * i / n) for i in range(n)]
    return envelope(resonator(noise(1.2, rng), sweep, 3.0), [(0, 0), (0.6, 1.0), (1.2, 0.0)])


def dynamite_distance():
    """A far explosion: a low rumble that dies away."""
    rng = random.Random(121)
    rumble = lowpass(lowpass(noise(2.6, rng), 180.0), 220.0)
    return envelope(rumble, [(0, 0), (0.02, 1.0), (0.4, 0.6), (2.6, 0.0)])


def landmine_boom():
    """A mine going off close by: a crack, then a rumble."""
    rng = random.Random(151)
    crack = envelope(highpass(noise(0.08, rng), 800.0), [(0, 1.0), (0.08, 0.0)])
    body = envelope(lowpass(noise(1.6, rng), 400.0), [(0, 0), (0.01, 1.0), (0.3, 0.5), (1.6, 0.0)])
    thump = note_tone(55.0, 0.6, ((1, 1.0),), 0.002, 6.0)
    buf = [0.0] * int(1.6 * RATE)
    add_into(buf, [2.5 * v for v in body], 0, False)
    add_into(buf, [0.8 * v for v in thump], 0, False)
    add_into(buf, crack, 0, False)
    return buf


def siren():
    n = int(3.0 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * (750.0 + 150.0 * math.sin(TAU * 0.5 * t)) / RATE
        out.append(math.sin(phase) + 0.3 * math.sin(2 * phase))
    return envelope(out, [(0, 0), (0.2, 1.0), (2.7, 1.0), (3.0, 0.0)])


def wind():
    rng = random.Random(131)
    n = int(6.0 * RATE)
    gust = [600.0 + 300.0 * math.sin(TAU * 0.23 * i / RATE) for i in range(n)]
    blown = resonator(noise(6.0, rng), gust, 1.5)
    return [v * (0.6 + 0.4 * math.sin(TAU * 0.17 * i / RATE)) for i, v in enumerate(blown)]


# --- The files -------------------------------------------------------------------------------

def loops():
    return {name: (lambda s=style: loop_track(s), 0.7, True) for name, style in STYLES.items()}


CLIPS = {
    **loops(),
    "level_voices1.ogg": (lambda: voices(1), 0.6, False),
    "level_voices2.ogg": (lambda: voices(2), 0.6, False),
    "level_voices3.ogg": (lambda: voices(3), 0.6, False),
    "footsteps.ogg": (footsteps, 0.6, True),
    "type_click1.wav": (lambda: type_click(141, 1800.0), 0.5, False),
    "type_click2.wav": (lambda: type_click(142, 1500.0), 0.5, False),
    "button_tick.wav": (button_tick, 0.6, False),
    "button_purchased.ogg": (button_purchased, 0.7, False),
    "button_plop.wav": (button_plop, 0.7, False),
    "bird.ogg": (bird, 0.6, False),
    "horror_gate.ogg": (horror_gate, 0.7, False),
    "turn_around.ogg": (turn_around, 0.7, False),
    "dynamite_distance.ogg": (dynamite_distance, 0.8, False),
    "siren.ogg": (siren, 0.5, False),
    "wind.ogg": (wind, 0.5, False),
    "landmine_boom.ogg": (landmine_boom, 0.9, False),
    **character_clips(),
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "music"))
    parser.add_argument("--only", nargs="*", help="file names to make (default: all)")
    args = parser.parse_args()

    oggenc = shutil.which("oggenc")
    names = args.only or list(CLIPS)
    unknown = [n for n in names if n not in CLIPS]
    if unknown:
        sys.exit("make_music: unknown clip(s): " + ", ".join(unknown))
    if any(n.endswith(".ogg") for n in names) and not oggenc:
        sys.exit("make_music: oggenc not found (apt-get install vorbis-tools)")

    os.makedirs(args.out, exist_ok=True)
    for name in names:
        maker, peak, looping = CLIPS[name]
        serial = 1000 + list(CLIPS).index(name)
        samples = normalise(maker(), peak)
        if not looping:
            samples = fade_edges(samples)
        path = os.path.join(args.out, name)
        if name.endswith(".wav"):
            write_wav(path, samples)
        else:
            write_ogg(path, samples, oggenc, serial, quality=0)
        print(f"{name}: {len(samples) / RATE:.2f} s, {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
