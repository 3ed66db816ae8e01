#!/usr/bin/env python3
"""Draws the interface pictures into assets/sprites/ (flat shapes, gradients, signed distances).

Pure Python (zlib + struct), deterministic: the same run writes the same bytes.
Usage: tools/make_sprites.py [output_dir]
"""
import math
import os
import struct
import sys
import zlib

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")


def write_png(path, w, h, px):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            r, g, b, a = px[y * w + x]
            raw += bytes((clamp8(r), clamp8(g), clamp8(b), clamp8(a)))

    def chunk(tag, data):
        c = tag + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def clamp8(v):
    return max(0, min(255, int(round(v * 255))))


# --- signed distances (negative inside), in pixels ------------------------------------------------
def sd_round_box(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - hw + r
    qy = abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def sd_circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def sd_segment(x, y, ax, ay, bx, by, r):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy or 1)))
    return math.hypot(px - dx * t, py - dy * t) - r


def sd_polyline(x, y, pts, r):
    return min(sd_segment(x, y, *pts[i], *pts[i + 1], r) for i in range(len(pts) - 1))


def sd_polygon(x, y, pts):
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        d = min(d, sd_segment(x, y, ax, ay, bx, by, 0))
        if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


def star_points(cx, cy, ro, ri, n=5):
    pts = []
    for i in range(n * 2):
        a = -math.pi / 2 + i * math.pi / n
        r = ro if i % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def cover(d):
    """Coverage of a pixel by a shape at signed distance d."""
    return max(0.0, min(1.0, 0.5 - d))


def over(dst, src, a):
    """src colour (r, g, b, alpha) composited with coverage a over dst."""
    sa = src[3] * a
    da = dst[3]
    oa = sa + da * (1 - sa)
    if oa <= 0:
        return (0, 0, 0, 0)
    return tuple((src[i] * sa + dst[i] * da * (1 - sa)) / oa for i in range(3)) + (oa,)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [(0.0, 0.0, 0.0, 0.0)] * (w * h)

    def shape(self, sdf, colour, grad=None):
        """Fills where sdf(x, y) < 0; grad: colour at the bottom for a vertical gradient."""
        for y in range(self.h):
            col = colour
            if grad:
                t = y / max(1, self.h - 1)
                col = tuple(colour[i] * (1 - t) + grad[i] * t for i in range(4))
            for x in range(self.w):
                a = cover(sdf(x + 0.5, y + 0.5))
                if a > 0:
                    i = y * self.w + x
                    self.px[i] = over(self.px[i], col, a)
        return self

    def save(self, name):
        write_png(os.path.join(OUT, name + ".png"), self.w, self.h, self.px)


def hexc(s, a=1.0):
    s = s.lstrip("#")
    return (int(s[0:2], 16) / 255, int(s[2:4], 16) / 255, int(s[4:6], 16) / 255, a)


WHITE = (1, 1, 1, 1)
SHADOW = (0, 0, 0, 0.25)
INK = hexc("2e2950")


def button(name, top, bottom, w=240, h=80):
    c = Canvas(w, h)
    r = h * 0.42
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2 + 3, w / 2 - 2, h / 2 - 5, r), SHADOW)
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2 - 1, w / 2 - 3, h / 2 - 5, r), top, bottom)
    # A soft shine on the upper half.
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h * 0.3, w / 2 - 16, h * 0.13, h * 0.13),
            (1, 1, 1, 0.22))
    c.save(name)


def round_icon(name, top, bottom, glyph, size=96):
    c = Canvas(size, size)
    m = size / 2
    c.shape(lambda x, y: sd_circle(x, y, m, m + 3, m - 3), SHADOW)
    c.shape(lambda x, y: sd_circle(x, y, m, m - 1, m - 4), top, bottom)
    glyph(c, size)
    c.save(name)


def g_poly(pts_fn, colour=WHITE):
    def draw(c, s):
        pts = pts_fn(s)
        c.shape(lambda x, y: sd_polygon(x, y, pts), colour)
    return draw


def g_lines(lines_fn, width, colour=WHITE):
    def draw(c, s):
        lines = lines_fn(s)
        c.shape(lambda x, y: min(sd_polyline(x, y, l, width * s / 96) for l in lines), colour)
    return draw


def g_many(*glyphs):
    def draw(c, s):
        for g in glyphs:
            g(c, s)
    return draw


def g_gear(c, s):
    m = s / 2

    def sdf(x, y):
        a = math.atan2(y - m, x - m)
        r = s * 0.27 + s * 0.06 * (1 if math.cos(a * 8) > 0.2 else 0)
        return max(math.hypot(x - m, y - m) - r, -(math.hypot(x - m, y - m) - s * 0.1))
    c.shape(sdf, WHITE)


def g_trophy(c, s):
    k = s / 96
    c.shape(lambda x, y: sd_polygon(x, y, [(30 * k, 24 * k), (66 * k, 24 * k), (60 * k, 52 * k),
                                            (36 * k, 52 * k)]), WHITE)
    c.shape(lambda x, y: min(sd_circle(x, y, 48 * k, 46 * k, 13 * k),
                             sd_round_box(x, y, 48 * k, 62 * k, 4 * k, 9 * k, 2 * k),
                             sd_round_box(x, y, 48 * k, 72 * k, 16 * k, 4 * k, 2 * k)), WHITE)
    c.shape(lambda x, y: min(abs(sd_circle(x, y, 30 * k, 36 * k, 9 * k)) - 3 * k,
                             abs(sd_circle(x, y, 66 * k, 36 * k, 9 * k)) - 3 * k), WHITE)


def g_medal(c, s):
    k = s / 96
    c.shape(lambda x, y: min(sd_segment(x, y, 38 * k, 20 * k, 46 * k, 50 * k, 5 * k),
                             sd_segment(x, y, 58 * k, 20 * k, 50 * k, 50 * k, 5 * k)), hexc("ffe0e0"))
    c.shape(lambda x, y: sd_circle(x, y, 48 * k, 60 * k, 17 * k), hexc("ffd34d"))
    pts = star_points(48 * k, 60 * k, 10 * k, 4.5 * k)
    c.shape(lambda x, y: sd_polygon(x, y, pts), WHITE)


def g_tv(c, s):
    k = s / 96
    c.shape(lambda x, y: sd_round_box(x, y, 48 * k, 52 * k, 26 * k, 19 * k, 5 * k), WHITE)
    c.shape(lambda x, y: sd_polygon(x, y, [(42 * k, 42 * k), (42 * k, 62 * k), (58 * k, 52 * k)]),
            hexc("e04848"))
    c.shape(lambda x, y: min(sd_segment(x, y, 38 * k, 22 * k, 48 * k, 32 * k, 2.5 * k),
                             sd_segment(x, y, 58 * k, 22 * k, 48 * k, 32 * k, 2.5 * k)), WHITE)


def g_share(c, s):
    k = s / 96
    pts = [(62 * k, 30 * k), (34 * k, 48 * k), (62 * k, 66 * k)]
    c.shape(lambda x, y: sd_polyline(x, y, pts, 3.5 * k), WHITE)
    for px, py in pts:
        c.shape(lambda x, y, px=px, py=py: sd_circle(x, y, px, py, 9 * k), WHITE)


def g_pause(c, s):
    k = s / 96
    c.shape(lambda x, y: min(sd_round_box(x, y, 38 * k, 48 * k, 7 * k, 20 * k, 3 * k),
                             sd_round_box(x, y, 58 * k, 48 * k, 7 * k, 20 * k, 3 * k)), WHITE)


def g_map(c, s):
    k = s / 96
    pts = [(24 * k, 30 * k), (40 * k, 24 * k), (56 * k, 30 * k), (72 * k, 24 * k), (72 * k, 66 * k),
           (56 * k, 72 * k), (40 * k, 66 * k), (24 * k, 72 * k)]
    c.shape(lambda x, y: sd_polygon(x, y, pts), WHITE)
    c.shape(lambda x, y: min(sd_segment(x, y, 40 * k, 26 * k, 40 * k, 66 * k, 1.5 * k),
                             sd_segment(x, y, 56 * k, 30 * k, 56 * k, 70 * k, 1.5 * k)),
            hexc("6a8bd6"))
    c.shape(lambda x, y: sd_circle(x, y, 48 * k, 46 * k, 6 * k), hexc("e04848"))


def g_turn(c, s):
    k = s / 96
    m = s / 2

    def arc(x, y):
        a = math.atan2(y - m, x - m)
        ring = abs(math.hypot(x - m, y - m) - 20 * k) - 5 * k
        return ring if a > -2.2 else max(ring, 10)
    c.shape(arc, WHITE)
    c.shape(lambda x, y: sd_polygon(x, y, [(m - 36 * k, m - 14 * k), (m - 6 * k, m - 14 * k),
                                            (m - 21 * k, m - 32 * k)]), WHITE)


def radial_sprite(name, size, inner, outer):
    c = Canvas(size, size)
    m = size / 2
    for y in range(size):
        for x in range(size):
            t = min(1.0, math.hypot(x + 0.5 - m, y + 0.5 - m) / m)
            c.px[y * size + x] = tuple(inner[i] * (1 - t) + outer[i] * t for i in range(4))
    c.save(name)


def gradient(name, w, h, top, bottom, extra=None):
    c = Canvas(w, h)
    c.shape(lambda x, y: -1, top, bottom)
    if extra:
        extra(c)
    c.save(name)


def star_sprite(name, size, fill, rim):
    c = Canvas(size, size)
    m = size / 2
    outer = star_points(m, m * 1.04, m * 0.95, m * 0.42)
    inner = star_points(m, m * 1.04, m * 0.78, m * 0.34)
    c.shape(lambda x, y: sd_polygon(x, y, outer), rim)
    c.shape(lambda x, y: sd_polygon(x, y, inner), fill)
    c.save(name)


def stars_row(name, w, h, fill, rim, n=3):
    c = Canvas(w, h)
    r = min(h * 0.48, w / (2 * n) * 0.9)
    for i in range(n):
        cx = w * (i + 0.5) / n
        outer = star_points(cx, h / 2 * 1.05, r, r * 0.45)
        inner = star_points(cx, h / 2 * 1.05, r * 0.78, r * 0.35)
        c.shape(lambda x, y, o=outer: sd_polygon(x, y, o), rim)
        c.shape(lambda x, y, o=inner: sd_polygon(x, y, o), fill)
    c.save(name)


def coin(c, cx, cy, r):
    c.shape(lambda x, y: sd_circle(x, y, cx, cy, r), hexc("f5a623"))
    c.shape(lambda x, y: sd_circle(x, y, cx, cy, r * 0.78), hexc("ffd34d"))
    c.shape(lambda x, y: sd_round_box(x, y, cx, cy, r * 0.14, r * 0.45, r * 0.1), hexc("f5a623"))


def flower(c, cx, cy, r):
    for i in range(5):
        a = i * 2 * math.pi / 5 - math.pi / 2
        c.shape(lambda x, y, a=a: sd_circle(x, y, cx + math.cos(a) * r * 0.52,
                                            cy + math.sin(a) * r * 0.52, r * 0.42), hexc("ff6fae"))
    c.shape(lambda x, y: sd_circle(x, y, cx, cy, r * 0.32), hexc("ffd34d"))


def mushroom(c, cx, cy, r):
    c.shape(lambda x, y: sd_round_box(x, y, cx, cy + r * 0.45, r * 0.3, r * 0.45, r * 0.15),
            hexc("f4ead5"))
    c.shape(lambda x, y: max(sd_circle(x, y, cx, cy + r * 0.1, r * 0.95), y - (cy + r * 0.1)),
            hexc("e0393e"))
    for dx, dy, rr in ((-0.45, -0.3, 0.16), (0.1, -0.6, 0.14), (0.5, -0.2, 0.15)):
        c.shape(lambda x, y, dx=dx, dy=dy, rr=rr: sd_circle(x, y, cx + dx * r, cy + dy * r, rr * r),
                WHITE)


def icon(name, size, draw):
    c = Canvas(size, size)
    draw(c, size / 2, size / 2, size * 0.44)
    c.save(name)


def padlock(c, cx, cy, r):
    c.shape(lambda x, y: abs(sd_circle(x, y, cx, cy - r * 0.25, r * 0.45)) - r * 0.13
            if y < cy else 5, hexc("c9ced8"))
    c.shape(lambda x, y: min(sd_segment(x, y, cx - r * 0.45, cy - r * 0.25, cx - r * 0.45, cy + r * 0.1,
                                        r * 0.13),
                             sd_segment(x, y, cx + r * 0.45, cy - r * 0.25, cx + r * 0.45,
                                        cy + r * 0.1, r * 0.13)), hexc("c9ced8"))
    c.shape(lambda x, y: sd_round_box(x, y, cx, cy + r * 0.45, r * 0.75, r * 0.55, r * 0.15),
            hexc("f5a623"))
    c.shape(lambda x, y: min(sd_circle(x, y, cx, cy + r * 0.35, r * 0.14),
                             sd_segment(x, y, cx, cy + r * 0.35, cx, cy + r * 0.65, r * 0.07)),
            hexc("7a4a00"))


def hourglass(c, cx, cy, r):
    c.shape(lambda x, y: sd_circle(x, y, cx, cy, r), WHITE)
    c.shape(lambda x, y: sd_circle(x, y, cx, cy, r * 0.8), hexc("4aa3ff"))
    c.shape(lambda x, y: min(sd_segment(x, y, cx, cy, cx, cy - r * 0.55, r * 0.1),
                             sd_segment(x, y, cx, cy, cx + r * 0.4, cy, r * 0.1)), WHITE)


# Letter strokes of the logo, in a 1 x 1 cell (x right, y down).
LETTERS = {
    "K": [[(0.1, 0.0), (0.1, 1.0)], [(0.85, 0.0), (0.1, 0.55)], [(0.35, 0.38), (0.9, 1.0)]],
    "V": [[(0.0, 0.0), (0.5, 1.0), (1.0, 0.0)]],
    "X": [[(0.0, 0.0), (1.0, 1.0)], [(1.0, 0.0), (0.0, 1.0)]],
    "3": [[(0.05, 0.05), (0.85, 0.05), (0.45, 0.45), (0.9, 0.7), (0.6, 1.0), (0.05, 0.95)]],
}


def logo(name, w=512, h=180, text="KVX3"):
    c = Canvas(w, h)
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2 + 5, w / 2 - 6, h / 2 - 12, 40), SHADOW)
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2, w / 2 - 8, h / 2 - 14, 38), hexc("7b4dff"),
            hexc("3d2bb8"))
    cell_w, cell_h, gap = 86, 100, 26
    total = len(text) * cell_w + (len(text) - 1) * gap
    x0, y0 = (w - total) / 2, (h - cell_h) / 2
    strokes = []
    for i, ch in enumerate(text):
        ox = x0 + i * (cell_w + gap)
        for line in LETTERS[ch]:
            strokes.append([(ox + px * cell_w, y0 + py * cell_h) for px, py in line])
    dist = lambda x, y: min(sd_polyline(x, y, s, 0) for s in strokes)
    c.shape(lambda x, y: dist(x, y - 5) - 15, hexc("1c1466", 0.7))
    c.shape(lambda x, y: dist(x, y) - 15, hexc("ffd34d"), hexc("ff9f1c"))
    c.shape(lambda x, y: dist(x, y) - 6, hexc("fff3c4"))
    c.save(name)


def owl(name, size=256, body="8b5a3c", belly="e9c89a", eyes="ffd34d"):
    c = Canvas(size, size)
    k = size / 256
    c.shape(lambda x, y: sd_polygon(x, y, [(62 * k, 40 * k), (100 * k, 80 * k), (70 * k, 100 * k)]),
            hexc(body))
    c.shape(lambda x, y: sd_polygon(x, y, [(194 * k, 40 * k), (156 * k, 80 * k), (186 * k, 100 * k)]),
            hexc(body))
    c.shape(lambda x, y: sd_round_box(x, y, 128 * k, 145 * k, 80 * k, 100 * k, 75 * k), hexc(body))
    c.shape(lambda x, y: sd_round_box(x, y, 128 * k, 185 * k, 50 * k, 55 * k, 48 * k), hexc(belly))
    for ex in (95, 161):
        c.shape(lambda x, y, ex=ex: sd_circle(x, y, ex * k, 115 * k, 30 * k), WHITE)
        c.shape(lambda x, y, ex=ex: sd_circle(x, y, ex * k, 115 * k, 22 * k), hexc(eyes))
        c.shape(lambda x, y, ex=ex: sd_circle(x, y, ex * k + 3 * k, 117 * k, 11 * k), hexc("1e1a2e"))
        c.shape(lambda x, y, ex=ex: sd_circle(x, y, ex * k + 7 * k, 111 * k, 4 * k), WHITE)
    c.shape(lambda x, y: sd_polygon(x, y, [(116 * k, 142 * k), (140 * k, 142 * k), (128 * k, 162 * k)]),
            hexc("ff9f1c"))
    c.save(name)


def creature(name, colour, size=128, ears=False, horns=False, ghost=False):
    c = Canvas(size, size)
    k = size / 128
    col = hexc(colour)
    if ears:
        for ex in (38, 90):
            c.shape(lambda x, y, ex=ex: sd_circle(x, y, ex * k, 34 * k, 16 * k), col)
    if horns:
        c.shape(lambda x, y: min(sd_polygon(x, y, [(34 * k, 46 * k), (26 * k, 14 * k), (50 * k, 38 * k)]),
                                 sd_polygon(x, y, [(94 * k, 46 * k), (102 * k, 14 * k), (78 * k, 38 * k)])),
                hexc("f4ead5"))
    if ghost:
        c.shape(lambda x, y: min(sd_circle(x, y, 64 * k, 58 * k, 40 * k),
                                 sd_round_box(x, y, 64 * k, 88 * k, 40 * k, 26 * k, 6 * k)), col)
    else:
        c.shape(lambda x, y: sd_circle(x, y, 64 * k, 68 * k, 46 * k), col)
        c.shape(lambda x, y: sd_circle(x, y, 64 * k, 84 * k, 24 * k), (1, 1, 1, 0.35))
    for ex in (48, 80):
        c.shape(lambda x, y, ex=ex: sd_circle(x, y, ex * k, 60 * k, 11 * k), WHITE)
        c.shape(lambda x, y, ex=ex: sd_circle(x, y, ex * k + 2 * k, 62 * k, 5.5 * k), hexc("1e1a2e"))
    c.shape(lambda x, y: max(sd_circle(x, y, 64 * k, 78 * k, 12 * k), 78 * k - y), hexc("1e1a2e"))
    if name:
        c.save(name)
    return c


def toggle(name, on):
    w, h = 240, 80
    c = Canvas(w, h)
    track = hexc("3ecf6e") if on else hexc("8a8fa3")
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2 + 3, w / 2 - 2, h / 2 - 5, h * 0.42), SHADOW)
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2, w / 2 - 3, h / 2 - 5, h * 0.42), track)
    kx = w - h / 2 - 4 if on else h / 2 + 4
    c.shape(lambda x, y: sd_circle(x, y, kx, h / 2, h / 2 - 12), (1, 1, 1, 0.9))
    c.save(name)


def checkbox(name, on):
    s = 96
    c = Canvas(s, s)
    c.shape(lambda x, y: sd_round_box(x, y, 48, 51, 40, 40, 14), SHADOW)
    c.shape(lambda x, y: sd_round_box(x, y, 48, 48, 40, 40, 14), hexc("3ecf6e") if on else WHITE)
    c.shape(lambda x, y: abs(sd_round_box(x, y, 48, 48, 40, 40, 14)) - 3, hexc("2f9e55") if on
            else hexc("8a8fa3"))
    if on:
        c.shape(lambda x, y: sd_polyline(x, y, [(28, 50), (42, 64), (70, 34)], 7), WHITE)
    c.save(name)


def panel(name, w=320, h=240):
    c = Canvas(w, h)
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2 + 4, w / 2 - 4, h / 2 - 8, 30), SHADOW)
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2, w / 2 - 6, h / 2 - 8, 28), hexc("7b4dff"))
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2, w / 2 - 14, h / 2 - 16, 22), hexc("fff8ec"),
            hexc("f3e6ff"))
    c.save(name)


def pill(name, w=180, h=60):
    c = Canvas(w, h)
    c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, h / 2 - 2),
            hexc("1e1a3e", 0.72))
    c.shape(lambda x, y: abs(sd_round_box(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, h / 2 - 2)) - 1.5,
            (1, 1, 1, 0.35))
    c.save(name)


def bar(name, w, h, top, bottom, rim=None):
    c = Canvas(w, h)
    if rim:
        c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1), rim)
        c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2, w / 2 - 5, h / 2 - 5, h / 2 - 5), top,
                bottom)
    else:
        c.shape(lambda x, y: sd_round_box(x, y, w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1), top,
                bottom)
    c.save(name)


def hills(colours, sun=None, snow=False, night=False):
    def draw(c):
        w, h = c.w, c.h
        if sun:
            c.shape(lambda x, y: sd_circle(x, y, w * 0.8, h * 0.22, h * 0.1), sun)
        if night:
            for i in range(25):
                sx = (i * 37 % 97) / 97 * w
                sy = (i * 53 % 89) / 89 * h * 0.5
                c.shape(lambda x, y, sx=sx, sy=sy: sd_circle(x, y, sx, sy, 0.8), (1, 1, 1, 0.8))
        for j, col in enumerate(colours):
            base = h * (0.62 + 0.12 * j)
            amp = h * (0.08 - 0.015 * j)
            c.shape(lambda x, y, base=base, amp=amp, j=j:
                    base + amp * math.sin(x / w * math.pi * (2 + j) + j) - y, col)
    return draw


def finger(name, size=128):
    """A pointing hand with an arrow up and one down: the swipe hint."""
    c = Canvas(size, size)
    k = size / 128

    def hand(x, y, grow=0.0):
        return min(sd_round_box(x, y, 62 * k, 40 * k, 11 * k + grow, 30 * k + grow, 11 * k + grow),
                   sd_round_box(x, y, 72 * k, 88 * k, 28 * k + grow, 26 * k + grow, 14 * k + grow),
                   sd_segment(x, y, 46 * k, 86 * k, 34 * k, 70 * k, 9 * k + grow),
                   sd_circle(x, y, 82 * k, 64 * k, 9 * k + grow),
                   sd_circle(x, y, 96 * k, 68 * k, 8 * k + grow))

    c.shape(lambda x, y: hand(x, y + 3 * k, 4 * k), SHADOW)
    c.shape(lambda x, y: hand(x, y, 4 * k), INK)
    c.shape(lambda x, y: hand(x, y), hexc("ffe0c2"), hexc("f5b98a"))
    gold = hexc("ffd34d")
    c.shape(lambda x, y: sd_polyline(x, y, [(8 * k, 30 * k), (18 * k, 18 * k), (28 * k, 30 * k)],
                                     4 * k), gold)
    c.shape(lambda x, y: sd_polyline(x, y, [(8 * k, 98 * k), (18 * k, 110 * k), (28 * k, 98 * k)],
                                     4 * k), gold)
    c.save(name)


def main():
    # Buttons (stretched over ~3:1 rectangles) and the white one the game tints.
    button("ui_button_green", hexc("5ee07f"), hexc("2fae55"))
    button("ui_button_orange", hexc("ffb347"), hexc("f07a1a"))
    button("ui_button_blue", hexc("5aa9ff"), hexc("2f6fe0"))
    button("ui_button_purple", hexc("b07bff"), hexc("7a45e0"))
    button("ui_button_red", hexc("ff6b6b"), hexc("d63a3a"))
    button("ui_button_video", hexc("ff7ac3"), hexc("d6409a"))
    button("ui_button_white", WHITE, hexc("dfe3ee"))

    k = lambda s: s / 96
    arrow_left = lambda s: [(58 * k(s), 28 * k(s)), (34 * k(s), 48 * k(s)), (58 * k(s), 68 * k(s))]
    arrow_right = lambda s: [(38 * k(s), 28 * k(s)), (62 * k(s), 48 * k(s)), (38 * k(s), 68 * k(s))]
    blue, blue2 = hexc("5aa9ff"), hexc("2f6fe0")
    round_icon("ui_icon_back", blue, blue2, g_lines(lambda s: [arrow_left(s)], 7))
    round_icon("ui_icon_prev", hexc("ffb347"), hexc("f07a1a"), g_lines(lambda s: [arrow_left(s)], 8))
    round_icon("ui_icon_next", hexc("ffb347"), hexc("f07a1a"), g_lines(lambda s: [arrow_right(s)], 8))
    round_icon("ui_icon_close", hexc("ff6b6b"), hexc("d63a3a"), g_lines(
        lambda s: [[(34 * k(s), 34 * k(s)), (62 * k(s), 62 * k(s))],
                   [(62 * k(s), 34 * k(s)), (34 * k(s), 62 * k(s))]], 6))
    round_icon("ui_icon_settings", hexc("9aa3b8"), hexc("5d6680"), g_gear)
    round_icon("ui_icon_trophy", hexc("ffd34d"), hexc("f5a623"), g_trophy)
    round_icon("ui_icon_medal", hexc("b07bff"), hexc("7a45e0"), g_medal)
    round_icon("ui_icon_tv", hexc("ff7ac3"), hexc("d6409a"), g_tv)
    round_icon("ui_icon_share", hexc("5ee07f"), hexc("2fae55"), g_share)
    round_icon("ui_icon_pause", blue, blue2, g_pause)
    round_icon("ui_icon_map", hexc("5ee07f"), hexc("2fae55"), g_map)
    round_icon("ui_icon_turn", hexc("ffb347"), hexc("f07a1a"), g_turn)
    round_icon("ui_icon_jump", hexc("5ee07f"), hexc("2fae55"), g_poly(
        lambda s: [(48 * k(s), 24 * k(s)), (72 * k(s), 52 * k(s)), (58 * k(s), 52 * k(s)),
                   (58 * k(s), 72 * k(s)), (38 * k(s), 72 * k(s)), (38 * k(s), 52 * k(s)),
                   (24 * k(s), 52 * k(s))]), size=128)

    icon("ui_icon_coin", 64, coin)
    icon("ui_icon_flower", 64, flower)
    icon("ui_icon_mushroom", 64, mushroom)
    icon("ui_icon_points", 64, hourglass)
    icon("ui_padlock", 64, padlock)
    star_sprite("ui_star", 128, hexc("ffd34d"), hexc("f5a623"))
    star_sprite("ui_star_empty", 64, hexc("ffffff", 0.35), hexc("5b4f7a", 0.8))
    stars_row("ui_stars_slots", 330, 110, hexc("e6dcf5"), hexc("b9a8d9"))

    c = Canvas(128, 128)
    c.shape(lambda x, y: sd_round_box(x, y, 64, 68, 58, 56, 26), SHADOW)
    c.shape(lambda x, y: sd_round_box(x, y, 64, 64, 58, 58, 26), WHITE, hexc("d8dbe6"))
    c.shape(lambda x, y: sd_round_box(x, y, 64, 36, 46, 18, 16), (1, 1, 1, 0.3))
    c.save("ui_level_button")

    toggle("ui_toggle", False)
    toggle("ui_toggle_on", True)
    checkbox("ui_checkbox", False)
    checkbox("ui_checkbox_on", True)
    panel("ui_panel")
    pill("ui_pill")
    bar("ui_bar_back", 320, 24, hexc("1e1a3e", 0.8), hexc("1e1a3e", 0.8), rim=(1, 1, 1, 0.6))
    bar("ui_bar_fill", 320, 16, hexc("ffd34d"), hexc("f5a623"))
    radial_sprite("ui_spotlight", 128, (1, 1, 0.85, 0.55), (1, 1, 0.85, 0.0))
    # Points falling: two red chevrons pointing down, outlined so they read over the sky.
    c = Canvas(64, 64)
    for i in range(2):
        c.shape(lambda x, y, i=i: sd_polyline(x, y, [(12, 12 + 20 * i), (32, 30 + 20 * i),
                                                     (52, 12 + 20 * i)], 8), hexc("5a0d0d"))
    for i in range(2):
        c.shape(lambda x, y, i=i: sd_polyline(x, y, [(12, 12 + 20 * i), (32, 30 + 20 * i),
                                                     (52, 12 + 20 * i)], 5), hexc("ff4d4d"))
    c.save("ui_arrows_down")
    finger("ui_finger")

    logo("ui_logo")
    owl("ui_mascot_owl")
    gradient("ui_bg_loading", 160, 90, hexc("3d2bb8"), hexc("7b4dff"),
             hills([hexc("2a1f80", 0.6), hexc("1c1466", 0.8)]))
    gradient("ui_splash", 160, 90, hexc("7b4dff"), hexc("ff7ac3"),
             hills([hexc("ffffff", 0.15), hexc("ffffff", 0.25)]))
    gradient("ui_bg_season1", 160, 90, hexc("8fd3ff"), hexc("dff4ff"),
             hills([hexc("7ed957"), hexc("4caf50"), hexc("2e8b3a")], sun=hexc("fff59d")))
    gradient("ui_bg_season2", 160, 90, hexc("ffd27f"), hexc("fff1c9"),
             hills([hexc("f2c46d"), hexc("e0a542"), hexc("c47f2a")], sun=hexc("ffffff", 0.9)))
    gradient("ui_bg_season3", 160, 90, hexc("f7a35c"), hexc("ffe0b2"),
             hills([hexc("d9792b"), hexc("b5541c"), hexc("7f3a12")], sun=hexc("fff0d0", 0.8)))
    gradient("ui_bg_season4", 160, 90, hexc("0d1033"), hexc("2a2f6b"),
             hills([hexc("1b1f4a"), hexc("14173a"), hexc("0b0d24")], sun=hexc("f0f4ff", 0.9),
                   night=True))

    # The stick the interface renderer draws when these exist.
    c = Canvas(128, 128)
    c.shape(lambda x, y: sd_circle(x, y, 64, 64, 62), (1, 1, 1, 0.18))
    c.shape(lambda x, y: abs(sd_circle(x, y, 64, 64, 60)) - 2.5, (1, 1, 1, 0.6))
    c.save("joystick_base")
    c = Canvas(64, 64)
    c.shape(lambda x, y: sd_circle(x, y, 32, 34, 29), SHADOW)
    c.shape(lambda x, y: sd_circle(x, y, 32, 32, 28), WHITE, hexc("c9ced8"))
    c.save("joystick_knob")

    # The character panel: one portrait per page and its markers and price icons.
    owl("character_Owl", 128)
    looks = {
        "Kivexr": dict(colour="e0393e", ears=True), "Kivexy": dict(colour="ffd34d", ears=True),
        "Monster1": dict(colour="6fcf97"), "Dog": dict(colour="c68b59", ears=True),
        "Fox": dict(colour="ff8c2b", ears=True), "Monster2": dict(colour="5aa9ff", horns=True),
        "Monster3": dict(colour="fff3e0"), "Monster4": dict(colour="f2f2f2", ears=True),
        "Monster5": dict(colour="b07bff", horns=True), "Monster6": dict(colour="8d6e63", ears=True),
        "Monster7": dict(colour="4dd0e1"), "Monster8": dict(colour="aed581", horns=True),
        "Monster9": dict(colour="ef5350", horns=True), "Ghost": dict(colour="e3f2fd", ghost=True),
    }
    for internal, look in looks.items():
        creature("character_" + internal, **look)
    c = Canvas(32, 32)
    c.shape(lambda x, y: sd_circle(x, y, 16, 16, 10), (1, 1, 1, 0.5))
    c.save("character_dot")
    c = Canvas(32, 32)
    c.shape(lambda x, y: sd_circle(x, y, 16, 16, 14), WHITE)
    c.shape(lambda x, y: sd_circle(x, y, 16, 16, 9), hexc("7b4dff"))
    c.save("character_dot_current")
    icon("character_padlock", 64, padlock)
    icon("character_coin", 64, coin)
    icon("character_flower", 64, flower)
    icon("character_mushroom", 64, mushroom)


if __name__ == "__main__":
    main()
