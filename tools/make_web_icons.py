#!/usr/bin/env python3
"""Draws the web app's icons into web/icons/ (icon-192.png, icon-512.png): the game's first
character, as tools/make_sprites.py draws its portrait, on the page's dark blue, edge to edge so
that a home screen may cut it to its own shape (the character stays inside the middle 80 %).

Pure Python, deterministic. Usage: tools/make_web_icons.py [output_dir]
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_sprites as sprites  # noqa: E402

OUT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "web", "icons")


def main():
    sprites.OUT = OUT
    background = sprites.hexc("1b2a3a")
    for size in (192, 512):
        # The portrait at 70 % of the icon, in the middle of the background.
        inner = round(size * 0.7)
        portrait = sprites.creature(None, "e0393e", size=inner, ears=True)
        icon = sprites.Canvas(size, size)
        icon.px = [background] * (size * size)
        at = (size - inner) // 2
        for y in range(inner):
            for x in range(inner):
                p = portrait.px[y * inner + x]
                if p[3] > 0:
                    i = (y + at) * size + x + at
                    icon.px[i] = sprites.over(icon.px[i], p[:3] + (1.0,), p[3])
        icon.save(f"icon-{size}")


if __name__ == "__main__":
    main()
