#!/usr/bin/env python3
"""Makes the pictures of the 3D world in assets/textures/: the floors and walls of the four
level themes (in a level: a path to walk on, darker wall faces with upright detail and lighter
wall tops, so corridors read from above), the start line, and the surfaces of traps and scenery.

Every picture is drawn here from a fixed seed, tiles seamlessly (noise on a wrapping lattice,
patterns that divide the picture) and is written as an RGB PNG with zlib and struct alone, so
the output is the same on every run.

    python3 tools/make_textures.py [--out DIR] [--only NAME ...] [--check]
"""

import argparse
import math
import os
import random
import struct
import sys
import zlib

SIZE = 128


# --- PNG -------------------------------------------------------------------------------------

def png_bytes(width, height, rows):
    """rows: list of bytearrays of width * 3 RGB bytes."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        raw.extend(row)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --- Building blocks -------------------------------------------------------------------------

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


class Noise:
    """Value noise on a lattice that wraps every `period` cells, so the picture tiles."""

    def __init__(self, seed, period):
        rnd = random.Random(seed)
        self.period = period
        self.values = [rnd.random() for _ in range(period * period)]

    def at(self, u, v):
        # u, v in lattice cells
        p = self.period
        x0, y0 = math.floor(u), math.floor(v)
        fx, fy = u - x0, v - y0
        fx = fx * fx * (3 - 2 * fx)
        fy = fy * fy * (3 - 2 * fy)
        x0 %= p
        y0 %= p
        x1, y1 = (x0 + 1) % p, (y0 + 1) % p
        val = self.values
        a = val[y0 * p + x0] + (val[y0 * p + x1] - val[y0 * p + x0]) * fx
        b = val[y1 * p + x0] + (val[y1 * p + x1] - val[y1 * p + x0]) * fx
        return a + (b - a) * fy


def fractal(seed, octaves, base_period):
    layers = [Noise(seed * 31 + i, base_period << i) for i in range(octaves)]

    def sample(x, y):
        total, weight, amp = 0.0, 0.0, 1.0
        for layer in layers:
            s = layer.period / SIZE
            total += amp * layer.at(x * s, y * s)
            weight += amp
            amp *= 0.5
        return total / weight

    return sample


def picture(fn):
    """Runs fn(x, y) -> (r, g, b) in 0..1 for every pixel."""
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            r, g, b = fn(x, y)
            row.extend((int(clamp(r) * 255 + 0.5), int(clamp(g) * 255 + 0.5),
                        int(clamp(b) * 255 + 0.5)))
        rows.append(row)
    return rows


def specks(seed, count, radius):
    """Random discs that wrap around the edges: a list of (x, y, r, value)."""
    rnd = random.Random(seed)
    return [(rnd.uniform(0, SIZE), rnd.uniform(0, SIZE), rnd.uniform(radius * 0.5, radius),
             rnd.random()) for _ in range(count)]


def speck_grid(items):
    """Buckets specks by 16-pixel cell, each also in the neighbours it reaches, for lookups."""
    cell = 16
    n = SIZE // cell
    grid = [[] for _ in range(n * n)]
    for item in items:
        x, y, r, _ = item
        for gy in range(int((y - r) // cell) - 1, int((y + r) // cell) + 2):
            for gx in range(int((x - r) // cell) - 1, int((x + r) // cell) + 2):
                grid[(gy % n) * n + (gx % n)].append(item)

    def hit(px, py):
        best = None
        for x, y, r, value in grid[(py // cell % n) * n + (px // cell % n)]:
            dx = (px - x + SIZE / 2) % SIZE - SIZE / 2
            dy = (py - y + SIZE / 2) % SIZE - SIZE / 2
            d = math.hypot(dx, dy) / r
            if d < 1.0 and (best is None or d < best[0]):
                best = (d, value)
        return best

    return hit


def bricks(x, y, rows, columns, mortar):
    """(inside, brick id, edge distance 0..1) for staggered courses that divide the picture."""
    h = SIZE / rows
    w = SIZE / columns
    course = int(y // h)
    shift = (w / 2) if course % 2 else 0.0
    bx = (x + shift) % SIZE
    column = int(bx // w)
    ex = min(bx - column * w, (column + 1) * w - bx)
    ey = min(y - course * h, (course + 1) * h - y)
    edge = min(ex, ey)
    return edge > mortar, course * columns + column, edge


# --- The pictures ----------------------------------------------------------------------------

def leafy(seed, dark, light, accent=None, accent_share=0.0):
    """A hedge: overlapping leaves lit from above, with gaps of shade between them."""
    hit = speck_grid(specks(seed, 900, 6.0))
    shade = fractal(seed + 1, 3, 4)
    rnd = random.Random(seed + 2)
    accents = set(i for i in range(900) if rnd.random() < accent_share)

    def fn(x, y):
        h = hit(x, y)
        base = shade(x, y)
        if h is None:
            return mix((0.0, 0.0, 0.0), dark, 0.45 + 0.3 * base)
        d, value = h
        c = mix(dark, light, 0.35 + 0.5 * value)
        if accent and int(value * 900) in accents:
            c = mix(c, accent, 0.7)
        return mix(c, dark, 0.5 * d * d + 0.2 * (1 - base))

    return fn


def spring_grass():
    n = fractal(11, 4, 4)
    hit = speck_grid(specks(12, 1200, 2.0))

    def fn(x, y):
        t = n(x, y)
        c = mix((0.22, 0.48, 0.16), (0.42, 0.70, 0.26), t)
        h = hit(x, y)
        if h:
            c = mix(c, (0.55, 0.80, 0.30) if h[1] > 0.5 else (0.16, 0.36, 0.12), 0.5 * (1 - h[0]))
        return c

    return fn


def summer_sand():
    n = fractal(21, 4, 4)
    rnd = random.Random(22)
    grain = [rnd.random() for _ in range(SIZE * SIZE)]

    def fn(x, y):
        t = n(x, y)
        g = grain[y * SIZE + x]
        c = mix((0.80, 0.66, 0.42), (0.95, 0.84, 0.60), t)
        return mix(c, (1.0, 0.95, 0.80) if g > 0.5 else (0.62, 0.50, 0.32), 0.18 * abs(g - 0.5) * 2)

    return fn


def summer_stone():
    n = fractal(23, 3, 4)

    def fn(x, y):
        inside, brick, edge = bricks(x, y, 4, 2, 1.5)
        if not inside:
            return (0.55, 0.47, 0.36)
        tone = (brick * 0.618) % 1.0
        c = mix((0.82, 0.66, 0.44), (0.93, 0.80, 0.58), tone)
        c = mix(c, (0.70, 0.55, 0.36), 0.5 * n(x, y))
        return mix(c, (1.0, 0.92, 0.75), 0.15 * clamp(1 - edge / 4))

    return fn


def autumn_ground():
    n = fractal(31, 4, 4)
    hit = speck_grid(specks(32, 500, 4.5))
    leaves = [(0.85, 0.40, 0.10), (0.75, 0.22, 0.08), (0.90, 0.65, 0.15), (0.55, 0.30, 0.12)]

    def fn(x, y):
        c = mix((0.30, 0.20, 0.12), (0.45, 0.32, 0.18), n(x, y))
        h = hit(x, y)
        if h:
            d, value = h
            c = mix(leaves[int(value * 4) % 4], c, 0.6 * d * d)
        return c

    return fn


def cemetery_ground():
    n = fractal(41, 4, 4)
    hit = speck_grid(specks(42, 700, 2.5))

    def fn(x, y):
        c = mix((0.12, 0.13, 0.12), (0.24, 0.25, 0.22), n(x, y))
        h = hit(x, y)
        if h:
            d, value = h
            c = mix(mix((0.30, 0.30, 0.32), (0.45, 0.45, 0.48), value), c, d)
        return c

    return fn


def cemetery_wall():
    n = fractal(43, 4, 4)
    moss = fractal(44, 3, 2)

    def fn(x, y):
        inside, brick, edge = bricks(x, y, 4, 2, 2.0)
        if not inside:
            return (0.10, 0.10, 0.11)
        tone = (brick * 0.618) % 1.0
        c = mix((0.28, 0.28, 0.30), (0.40, 0.40, 0.43), tone)
        c = mix(c, (0.18, 0.18, 0.20), 0.6 * n(x, y))
        m = moss(x, y)
        if m > 0.55:
            c = mix(c, (0.20, 0.30, 0.16), clamp((m - 0.55) * 4))
        return mix(c, (0.55, 0.55, 0.58), 0.12 * clamp(1 - edge / 4))

    return fn


def start_line():
    # Eight by eight squares: tiled by length over width, the squares stay square.
    def fn(x, y):
        on = ((x // 16) + (y // 16)) % 2 == 0
        return (0.95, 0.95, 0.95) if on else (0.08, 0.08, 0.10)

    return fn


def planks():
    n = fractal(51, 3, 4)
    rnd = random.Random(52)
    tones = [rnd.random() for _ in range(8)]

    def fn(x, y):
        plank = x // 32
        grain = 0.5 + 0.5 * math.sin((y + 40 * n(x, y)) * 0.35 + plank)
        c = mix((0.40, 0.26, 0.14), (0.60, 0.42, 0.24), 0.5 * tones[plank] + 0.3 * grain)
        if x % 32 < 2:
            c = (0.18, 0.11, 0.06)
        return c

    return fn


def ice():
    n = fractal(61, 4, 4)
    cracks = fractal(62, 3, 4)

    def fn(x, y):
        c = mix((0.70, 0.85, 0.95), (0.90, 0.97, 1.0), n(x, y))
        k = abs(cracks(x, y) - 0.5)
        if k < 0.015:
            c = mix(c, (1.0, 1.0, 1.0), 0.8)
        return c

    return fn


def metal():
    n = fractal(71, 3, 4)
    rnd = random.Random(72)
    streak = [rnd.random() for _ in range(SIZE)]

    def fn(x, y):
        c = mix((0.48, 0.50, 0.54), (0.66, 0.68, 0.72), 0.6 * n(x, y) + 0.4 * streak[y])
        # a rivet in each quarter
        dx, dy = (x % 64) - 32, (y % 64) - 32
        if dx * dx + dy * dy < 16:
            c = mix(c, (0.85, 0.86, 0.90), 1 - (dx * dx + dy * dy) / 16)
        return c

    return fn


def stone():
    n = fractal(81, 4, 4)
    hit = speck_grid(specks(82, 900, 1.5))

    def fn(x, y):
        c = mix((0.45, 0.46, 0.48), (0.66, 0.67, 0.68), n(x, y))
        h = hit(x, y)
        if h:
            c = mix(c, (0.30, 0.30, 0.32) if h[1] > 0.5 else (0.78, 0.78, 0.80), 0.5 * (1 - h[0]))
        return c

    return fn


def bark():
    n = fractal(91, 4, 4)

    def fn(x, y):
        ridge = 0.5 + 0.5 * math.sin(x * math.tau / 16 + 6 * n(x, y))
        return mix((0.12, 0.09, 0.07), (0.32, 0.25, 0.19), ridge * 0.7 + 0.3 * n(y, x))

    return fn


# --- The maze of a level: path, wall faces, wall tops -----------------------------------------

def columns(seed, width):
    """A value per picture column, smoothed over about `width` columns and wrapping, for
    upright streaks that tile both ways (they do not change down a column)."""
    rnd = random.Random(seed)
    knots = [rnd.random() for _ in range(SIZE // width)]
    out = []
    for x in range(SIZE):
        u = x / width
        i = int(u)
        t = u - i
        t = t * t * (3 - 2 * t)
        a, b = knots[i % len(knots)], knots[(i + 1) % len(knots)]
        out.append(a + (b - a) * t)
    return out


def hedge_face(seed, dark, light):
    """A hedge's side in its own shade: upright leaves and darker stems between them."""
    leaves = specks(seed, 1100, 5.0)
    hit = speck_grid(leaves)
    stems = columns(seed + 1, 8)
    shade = fractal(seed + 2, 3, 4)

    def fn(x, y):
        # Leaves stretched upright: look them up on a squashed row.
        h = hit(x, (y // 2 + (x * 7) % 3) % SIZE)
        base = shade(x, y)
        stem = stems[x]
        if h is None:
            return mix((0.0, 0.0, 0.0), dark, 0.35 + 0.25 * base)
        d, value = h
        c = mix(dark, light, 0.25 + 0.45 * value)
        c = mix(c, dark, 0.45 * d * d + 0.35 * stem)
        return c

    return fn


def hedge_top(seed, dark, light):
    """A hedge's top in the sun: bright leaves packed close."""
    hit = speck_grid(specks(seed, 1100, 5.0))
    shade = fractal(seed + 1, 3, 4)

    def fn(x, y):
        h = hit(x, y)
        base = shade(x, y)
        if h is None:
            return mix(dark, light, 0.25 + 0.2 * base)
        d, value = h
        return mix(mix(dark, light, 0.55 + 0.45 * value), dark, 0.3 * d * d)

    return fn


def gravel_path(seed, low, high, stones):
    """Trodden ground with small stones: the way to walk."""
    n = fractal(seed, 4, 4)
    hit = speck_grid(specks(seed + 1, 700, 2.6))

    def fn(x, y):
        c = mix(low, high, n(x, y))
        h = hit(x, y)
        if h:
            d, value = h
            c = mix(mix(stones[0], stones[1], value), c, d * d)
        return c

    return fn


def block_face(seed, mortar, low, high, streak_colour):
    """Courses of blocks in shade, with upright weather streaks running down them."""
    n = fractal(seed, 3, 4)
    streaks = columns(seed + 1, 4)

    def fn(x, y):
        inside, brick, edge = bricks(x, y, 4, 2, 1.5)
        if not inside:
            return mortar
        tone = (brick * 0.618) % 1.0
        c = mix(low, high, 0.6 * tone + 0.4 * n(x, y))
        return mix(c, streak_colour, 0.55 * clamp((streaks[x] - 0.45) * 2.5))

    return fn


def capstones(seed, joint, low, high):
    """Light slabs laid along the top of a wall, joints every quarter."""
    n = fractal(seed, 4, 4)

    def fn(x, y):
        if x % 32 < 2:
            return joint
        c = mix(low, high, n(x, y))
        return mix(c, high, 0.3 * ((x // 32) * 0.37 % 1.0))

    return fn


def leaf_path(seed):
    """Packed earth with a few fallen leaves."""
    n = fractal(seed, 4, 4)
    hit = speck_grid(specks(seed + 1, 160, 4.0))
    leaves = [(0.85, 0.45, 0.12), (0.72, 0.25, 0.08), (0.92, 0.70, 0.20)]

    def fn(x, y):
        c = mix((0.50, 0.40, 0.28), (0.66, 0.55, 0.40), n(x, y))
        h = hit(x, y)
        if h:
            d, value = h
            c = mix(leaves[int(value * 3) % 3], c, 0.5 + 0.5 * d * d)
        return c

    return fn


PICTURES = {
    "spring_floor": spring_grass,
    "spring_wall": lambda: leafy(13, (0.10, 0.32, 0.10), (0.38, 0.70, 0.25), (0.95, 0.95, 0.85), 0.02),
    "summer_floor": summer_sand,
    "summer_wall": summer_stone,
    "autumn_floor": autumn_ground,
    "autumn_wall": lambda: leafy(33, (0.35, 0.15, 0.05), (0.95, 0.55, 0.15), (0.85, 0.20, 0.08), 0.25),
    "cemetery_floor": cemetery_ground,
    "cemetery_wall": cemetery_wall,
    "spring_path": lambda: gravel_path(111, (0.58, 0.50, 0.36), (0.74, 0.66, 0.48),
                                       ((0.50, 0.46, 0.40), (0.85, 0.80, 0.70))),
    "spring_wall_face": lambda: hedge_face(113, (0.05, 0.20, 0.06), (0.24, 0.48, 0.16)),
    "spring_wall_top": lambda: hedge_top(115, (0.30, 0.56, 0.18), (0.62, 0.88, 0.36)),
    "summer_path": lambda: gravel_path(121, (0.70, 0.68, 0.62), (0.84, 0.82, 0.76),
                                       ((0.55, 0.52, 0.48), (0.95, 0.93, 0.88))),
    "summer_wall_face": lambda: block_face(123, (0.36, 0.28, 0.18), (0.58, 0.43, 0.26),
                                           (0.70, 0.54, 0.34), (0.42, 0.32, 0.20)),
    "summer_wall_top": lambda: capstones(125, (0.46, 0.40, 0.30), (0.62, 0.56, 0.44),
                                         (0.70, 0.64, 0.52)),
    "autumn_path": lambda: leaf_path(131),
    "autumn_wall_face": lambda: hedge_face(133, (0.22, 0.08, 0.03), (0.62, 0.28, 0.08)),
    "autumn_wall_top": lambda: hedge_top(135, (0.70, 0.40, 0.10), (1.0, 0.78, 0.30)),
    "cemetery_path": lambda: gravel_path(141, (0.36, 0.37, 0.40), (0.50, 0.51, 0.54),
                                         ((0.30, 0.30, 0.33), (0.68, 0.68, 0.72))),
    "cemetery_wall_face": lambda: block_face(143, (0.06, 0.06, 0.07), (0.18, 0.18, 0.20),
                                             (0.28, 0.28, 0.31), (0.10, 0.12, 0.10)),
    "cemetery_wall_top": lambda: capstones(145, (0.40, 0.40, 0.43), (0.58, 0.58, 0.62),
                                           (0.74, 0.74, 0.78)),
    "start_line": start_line,
    "planks": planks,
    "ice": ice,
    "metal": metal,
    "stone": stone,
    "bark": bark,
}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "textures"))
    parser.add_argument("--only", nargs="*", help="names to make (default: all)")
    parser.add_argument("--check", action="store_true",
                        help="tell whether the files are as this script would write them")
    args = parser.parse_args()
    names = args.only or sorted(PICTURES)
    unknown = [n for n in names if n not in PICTURES]
    if unknown:
        print("unknown picture: " + ", ".join(unknown), file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    differ = []
    for name in names:
        data = png_bytes(SIZE, SIZE, picture(PICTURES[name]()))
        path = os.path.join(args.out, name + ".png")
        if args.check:
            try:
                with open(path, "rb") as f:
                    if f.read() != data:
                        differ.append(name)
            except OSError:
                differ.append(name)
            continue
        with open(path, "wb") as f:
            f.write(data)
    if args.check:
        if differ:
            print("differ from the script: " + ", ".join(differ))
            return 1
        print("all %d pictures are as the script writes them" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
