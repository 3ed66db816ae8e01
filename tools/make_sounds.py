#!/usr/bin/env python3
"""Makes the game's fourteen sound effects in assets/sounds/.

Every effect is synthesised here (mono, 22050 Hz, under 1.5 s) so the files can be remade at
will. WAV files are written with the standard library alone; Ogg Vorbis files are encoded with
`oggenc` (Debian package vorbis-tools). The output is the same on every run.

    python3 tools/make_sounds.py [--out DIR] [--only NAME ...]
"""

import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
TAU = 2.0 * math.pi


# --- Building blocks -------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def place(track, at, total):
    """The track starting `at` seconds into a buffer `total` seconds long."""
    out = [0.0] * int(total * RATE)
    start = int(at * RATE)
    for i, v in enumerate(track):
        if start + i < len(out):
            out[start + i] += v
    return out


def tone(freq_at, seconds, harmonics=((1, 1.0),), env=None):
    """A tone whose frequency follows freq_at(t); harmonics are (multiple, weight) pairs."""
    n = int(seconds * RATE)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TAU * freq_at(t) / RATE
        v = 0.0
        for mult, weight in harmonics:
            v += weight * math.sin(phase * mult)
        out.append(v * (env(t) if env else 1.0))
    return out


def decay(rate):
    return lambda t: math.exp(-rate * t)


def adsr(attack, hold, release, length):
    def env(t):
        if t < attack:
            return t / attack
        if t < attack + hold:
            return 1.0
        left = length - t
        return max(0.0, min(1.0, left / release)) if release > 0 else 0.0
    return env


def note(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def square_harmonics(count, soft=1.0):
    return tuple((k, 1.0 / (k ** soft)) for k in range(1, 2 * count, 2))


def saw_harmonics(count):
    return tuple((k, 1.0 / k) for k in range(1, count + 1))


def swept_noise(seconds, centre_at, q, env, seed):
    """White noise through a band-pass whose centre follows centre_at(t) (a state-variable filter)."""
    rng = random.Random(seed)
    n = int(seconds * RATE)
    low = band = 0.0
    damp = 1.0 / q
    out = []
    for i in range(n):
        t = i / RATE
        f = 2.0 * math.sin(math.pi * min(centre_at(t), RATE / 6.0) / RATE)
        x = rng.uniform(-1.0, 1.0)
        high = x - low - damp * band
        band += f * high
        low += f * band
        out.append(band * env(t))
    return out


def fade_edges(samples, seconds=0.004):
    n = min(int(seconds * RATE), len(samples) // 2)
    for i in range(n):
        g = i / n
        samples[i] *= g
        samples[-1 - i] *= g
    return samples


def normalise(samples, peak):
    top = max((abs(v) for v in samples), default=0.0)
    if top == 0.0:
        return samples
    return [v * peak / top for v in samples]


# --- The effects -----------------------------------------------------------------------------

def plop():
    # A bubble: a short sine whose pitch leaps up as it dies away.
    length = 0.14
    return tone(lambda t: 320.0 + 880.0 * (min(t, 0.1) / 0.1) ** 2, length, ((1, 1.0), (2, 0.15)),
                decay(28.0))


def pickup():
    # Coin chime: B5 then E6, bright and short.
    first = tone(lambda t: note(14), 0.08, square_harmonics(4, 1.4), adsr(0.003, 0.06, 0.02, 0.08))
    second = tone(lambda t: note(19), 0.32, square_harmonics(4, 1.4), decay(9.0))
    return first + second


def end_level():
    # Fanfare: C5 E5 G5 up to a held C6, brassy.
    total = 1.3
    notes = [(3, 0.0, 0.14), (7, 0.14, 0.14), (10, 0.28, 0.14), (15, 0.42, 0.85)]
    parts = []
    for semis, at, length in notes:
        depth = 0.006 if length > 0.5 else 0.0  # vibrato on the held note only
        vib = lambda t, s=semis, d=depth: note(s) * (1.0 + d * math.sin(TAU * 5.5 * t))
        parts.append(place(tone(vib, length, saw_harmonics(6), adsr(0.01, length - 0.1, 0.09, length)),
                           at, total))
    return mix(*parts)


def woosh(seconds, low, high, seed, rise=True):
    def centre(t):
        x = t / seconds
        return low + (high - low) * (x if rise else 1.0 - x)

    def env(t):
        x = t / seconds
        return math.sin(math.pi * x) ** 2
    return swept_noise(seconds, centre, 3.0, env, seed)


def start_timer():
    # A rising woosh with a tick at its peak: the countdown is off.
    air = woosh(0.75, 300.0, 3200.0, seed=4)
    tick = place(tone(lambda t: 1800.0, 0.05, ((1, 1.0),), decay(90.0)), 0.62, 0.8)
    return mix(air, [v * 0.5 for v in tick])


def unlocked_character():
    # Sparkling major arpeggio with a shimmering top.
    total = 1.25
    parts = []
    for i, semis in enumerate([3, 7, 10, 15, 19, 22]):
        at = i * 0.07
        parts.append(place(tone(lambda t, s=semis: note(s), 0.6, ((1, 1.0), (2, 0.3), (3, 0.1)),
                                decay(6.0)), at, total))
    shimmer = place(tone(lambda t: note(27) * (1.0 + 0.01 * math.sin(TAU * 9.0 * t)), 0.8,
                         ((1, 1.0),), decay(4.5)), 0.42, total)
    return mix(*parts, [v * 0.5 for v in shimmer])


def jump():
    # Springy upward chirp.
    return tone(lambda t: 220.0 + 2400.0 * t, 0.2, square_harmonics(3, 1.6), decay(9.0))


def access_denied():
    # Two low buzzes.
    buzz = tone(lambda t: 150.0, 0.15, square_harmonics(6, 1.0), adsr(0.005, 0.12, 0.025, 0.15))
    return buzz + silence(0.07) + buzz


def wink():
    # A glinting "ting" that bends slightly upward.
    return tone(lambda t: 1760.0 * (1.0 + 0.08 * min(t / 0.05, 1.0)), 0.32,
                ((1, 1.0), (1.5, 0.35), (3, 0.12)), decay(11.0))


def game_over():
    # Sad trombone: G4 F#4 F4, then a long E4 that wobbles down.
    total = 1.45
    parts = []
    for i, semis in enumerate([-2, -3, -4]):
        parts.append(place(tone(lambda t, s=semis: note(s), 0.3, saw_harmonics(5),
                                adsr(0.02, 0.22, 0.06, 0.3)), i * 0.32, total))
    last = tone(lambda t: note(-5) * (1.0 - 0.03 * t) * (1.0 + 0.02 * math.sin(TAU * 6.0 * t)),
                0.5, saw_harmonics(5), adsr(0.02, 0.35, 0.13, 0.5))
    parts.append(place(last, 0.96, total))
    return mix(*parts)


def clock_clean():
    # Tick, tock, tick, tock: the clock is halfway.
    total = 1.0
    parts = []
    for i in range(4):
        freq = 2600.0 if i % 2 == 0 else 2000.0
        click = tone(lambda t, f=freq: f, 0.04, ((1, 1.0), (2.7, 0.4)), decay(140.0))
        parts.append(place(click, 0.05 + i * 0.23, total))
    return mix(*parts)


def pip_4x():
    # Four warning pips.
    total = 0.86
    pip = tone(lambda t: 1000.0, 0.1, ((1, 1.0), (3, 0.08)), adsr(0.004, 0.085, 0.011, 0.1))
    return mix(*[place(pip, i * 0.25, total) for i in range(4)])


def woosh_cemetery():
    # A darker, lower woosh for the graveyard levels.
    return woosh(0.9, 150.0, 1400.0, seed=12)


def woosh_quiet():
    # A short soft woosh, falling: a mushroom picked.
    return woosh(0.45, 1800.0, 400.0, seed=13, rise=False)


def organs_failed():
    # An organ's minor chord sinking and fading, with tremolo.
    total = 1.4
    organ = ((1, 1.0), (2, 0.5), (3, 0.25), (4, 0.15), (6, 0.08))
    parts = []
    for semis in [-12, -9, -5]:  # A3 C4 E4
        parts.append(tone(lambda t, s=semis: note(s) * (1.0 - 0.06 * t / total), total, organ,
                          lambda t: (1.0 - t / total) * (0.8 + 0.2 * math.sin(TAU * 5.0 * t))
                          * min(1.0, t / 0.05)))
    return mix(*parts)


# file name -> (maker, peak level)
EFFECTS = {
    "plop.wav": (plop, 0.8),
    "pickup.wav": (pickup, 0.7),
    "end_level_shorter.ogg": (end_level, 0.7),
    "startTimerK3_woosh2.ogg": (start_timer, 0.7),
    "unlocked_character.ogg": (unlocked_character, 0.7),
    "jump-sound.wav": (jump, 0.6),
    "access-denied.wav": (access_denied, 0.6),
    "wink-01.ogg": (wink, 0.7),
    "game-over.ogg": (game_over, 0.7),
    "clock_clean.ogg": (clock_clean, 0.8),
    "pip_4x.ogg": (pip_4x, 0.6),
    "woosh_ogg2.ogg": (woosh_cemetery, 0.7),
    "woosh_voldown_ogg2.ogg": (woosh_quiet, 0.35),
    "organs_failed.ogg": (organs_failed, 0.6),
}


# --- Output ----------------------------------------------------------------------------------

def write_wav(path, samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767)))))
                    for v in samples)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def write_ogg(path, samples, oggenc, serial, quality=1):
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "clip.wav")
        write_wav(wav, samples)
        # A fixed serial number and no encoder-date comment keep the output repeatable.
        subprocess.run([oggenc, "--quiet", "-q", str(quality), "--serial", str(serial), "-o", path,
                        wav], check=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "sounds"))
    parser.add_argument("--only", nargs="*", help="file names to make (default: all)")
    args = parser.parse_args()

    oggenc = shutil.which("oggenc")
    names = args.only or list(EFFECTS)
    unknown = [n for n in names if n not in EFFECTS]
    if unknown:
        sys.exit("make_sounds: unknown effect(s): " + ", ".join(unknown))
    if any(n.endswith(".ogg") for n in names) and not oggenc:
        sys.exit("make_sounds: oggenc not found (apt-get install vorbis-tools)")

    os.makedirs(args.out, exist_ok=True)
    for name in names:
        maker, peak = EFFECTS[name]
        serial = list(EFFECTS).index(name) + 1
        samples = fade_edges(normalise(maker(), peak))
        seconds = len(samples) / RATE
        assert seconds < 1.5, f"{name} is {seconds:.2f} s long"
        path = os.path.join(args.out, name)
        if name.endswith(".wav"):
            write_wav(path, samples)
        else:
            write_ogg(path, samples, oggenc, serial)
        print(f"{name}: {seconds:.2f} s, {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
