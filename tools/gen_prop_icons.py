#!/usr/bin/env python3
"""Draws the seven power-up icons.

    tools/gen_prop_icons.py [--out assets/Texture/Prop]

Python 3 standard library only. Writes
    PropIcons.png   one strip of eight 96 x 96 cells, power-up 1 to 7 in cells 0 to 6: a white
                    symbol with a dark rim, laid on the power-up balls in the field (one
                    picture, so all of them draw together); cell 7 is the score balls' glint
    Prop_01.png ..  each symbol alone, white on transparent (the HUD badge tints it)
Shapes are signed tests sampled 3 x 3 per pixel. Deterministic, so the committed files can
be rebuilt at will.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_ui_pictures import arc, rounded_box, seg_dist, triangle  # noqa: E402
from rgba_png import rgba_png  # noqa: E402

CELL = 96
SAMPLES = 3
RIM = 0.11  # the dark rim's width, in shape units


def whirlpool(x, y):
    r = math.hypot(x, y)
    if r > 0.86 or r < 0.08:
        return False
    a = math.atan2(y, x)
    # An Archimedean spiral of two turns: r = 0.86 * (a + 2 pi k) / (4 pi).
    for k in range(3):
        t = (a + math.pi + 2 * math.pi * k) / (6 * math.pi)
        if abs(r - 0.86 * t) <= 0.075:
            return True
    return False


def burst(x, y):
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    spike = 0.4 + 0.48 * max(0.0, math.cos(4 * a)) ** 3 + 0.22 * max(0.0, math.cos(4 * a + math.pi)) ** 3
    return r <= max(spike, 0.36)


def magnet(x, y):
    ring = 0.26 <= math.hypot(x, y - 0.05) <= 0.66 and y >= 0.05
    legs = 0.26 <= abs(x) <= 0.66 and -0.62 <= y <= 0.05
    gap = -0.62 <= y <= -0.38
    tips = legs and gap
    return ring or legs or tips


def jump(x, y):
    top = triangle(x, y, ((-0.7, 0.1), (0.7, 0.1), (0.0, 0.82)))
    stem = rounded_box(x, y, 0.0, -0.34, 0.26, 0.48, 0.05)
    return top or stem


def reward(x, y):
    # A five-pointed star.
    a = math.atan2(x, y)
    r = math.hypot(x, y)
    k = (a % (2 * math.pi / 5)) / (2 * math.pi / 5)
    edge = 0.36 + (0.86 - 0.36) * abs(1 - 2 * k) ** 1.6
    return r <= edge


def circle_spin(x, y):
    ring = arc(x, y, 0.0, 0.0, 0.58, 0.12, 20, 160) or arc(x, y, 0.0, 0.0, 0.58, 0.12, 200, 340)
    head1 = triangle(x, y, ((0.32, 0.16), (0.86, 0.16), (0.6, -0.2)))
    head2 = triangle(x, y, ((-0.32, -0.16), (-0.86, -0.16), (-0.6, 0.2)))
    return ring or head1 or head2


def shield(x, y):
    if y > 0.7 or y < -0.86:
        return False
    if y >= 0.0:
        return abs(x) <= 0.66 - 0.1 * (y / 0.7) ** 4
    return abs(x) <= 0.66 * math.sqrt(max(0.0, 1 - (y / 0.86) ** 2))


ICONS = (whirlpool, burst, magnet, jump, reward, circle_spin, shield)


def glint_alpha(x, y):
    """A four-pointed sparkle with a soft core, for cell 7 (the score balls' glint)."""
    r = math.hypot(x, y)
    rays = max(math.exp(-abs(x) * 14) * max(0.0, 1 - abs(y)), math.exp(-abs(y) * 14) * max(0.0, 1 - abs(x)))
    core = math.exp(-(r / 0.22) ** 2)
    return min(1.0, rays + core)


def coverage(shape, px, py, size, grow):
    hits = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = ((px + (sx + 0.5) / SAMPLES) / size) * 2.0 - 1.0
            y = 1.0 - ((py + (sy + 0.5) / SAMPLES) / size) * 2.0
            if grow == 0.0:
                hits += shape(x / 0.9, y / 0.9)
            else:
                hits += any(shape((x + dx * grow) / 0.9, (y + dy * grow) / 0.9)
                            for dx, dy in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1),
                                           (0.7, 0.7), (-0.7, 0.7), (0.7, -0.7), (-0.7, -0.7)))
    return hits / (SAMPLES * SAMPLES)




def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Texture", "Prop"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    strip = [bytearray(CELL * 8 * 4) for _ in range(CELL)]
    for index, shape in enumerate(ICONS):
        alone = []
        for py in range(CELL):
            row = bytearray()
            for px in range(CELL):
                inside = coverage(shape, px, py, CELL, 0.0)
                rim = coverage(shape, px, py, CELL, RIM)
                row += bytes((255, 255, 255, round(255 * inside)))
                # On the ball: white inside, a dark rim round it.
                shade = round(255 * inside / max(rim, 1e-6)) if rim > 0 else 0
                o = (index * CELL + px) * 4
                strip[py][o:o + 4] = bytes((shade, shade, min(255, shade + 20), round(255 * rim)))
            alone.append(row)
        path = os.path.join(args.out, "Prop_%02d.png" % (index + 1))
        with open(path, "wb") as f:
            f.write(rgba_png(CELL, CELL, alone))
        print("wrote", os.path.relpath(path))
    for py in range(CELL):
        for px in range(CELL):
            x = (px + 0.5) / CELL * 2 - 1
            y = 1 - (py + 0.5) / CELL * 2
            o = (7 * CELL + px) * 4
            strip[py][o:o + 4] = bytes((255, 255, 255, round(255 * glint_alpha(x, y))))
    path = os.path.join(args.out, "PropIcons.png")
    with open(path, "wb") as f:
        f.write(rgba_png(CELL * 8, CELL, strip))
    print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
