#!/usr/bin/env python3
"""Draws the web app's home-screen icons: a ball circling a black hole in its glowing ring.

    tools/gen_web_icons.py [--out web]

    icon-192.png, icon-512.png    rounded squares on transparency ("any" purpose)
    icon-maskable-512.png         full bleed, the picture inside the central 80 % circle that
                                  every launcher's mask keeps ("maskable" purpose)

Python 3 standard library only, sampled 3 x 3 per pixel; deterministic, so the committed
files can be rebuilt at will.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rgba_png import rgba_png  # noqa: E402

SAMPLES = 3
BACKGROUND_TOP = (0.09, 0.10, 0.28)
BACKGROUND_BOTTOM = (0.02, 0.02, 0.08)
RING = (1.0, 0.62, 0.22)
BALL = (0.45, 0.90, 1.0)


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smooth(edge0, edge1, x):
    t = min(1.0, max(0.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def scene(x, y, scale):
    """Colour at (x, y) in [-1, 1] (y down) of the picture drawn at `scale` (1 fills the
    square)."""
    x, y = x / scale, y / scale
    colour = mix(BACKGROUND_TOP, BACKGROUND_BOTTOM, (y + 1) / 2)
    r = math.hypot(x, y)
    # The glowing accretion ring, brightest just outside the hole, tilted a little.
    ring_r = math.hypot(x, y * 1.25)
    glow = math.exp(-((ring_r - 0.52) / 0.13) ** 2)
    colour = mix(colour, RING, min(1.0, glow * 1.1))
    # The hole: black, with a soft rim.
    colour = mix(colour, (0, 0, 0), 1 - smooth(0.30, 0.36, r))
    # The player's ball on its orbit, upper right, with a short trail behind it.
    bx, by = 0.50, -0.46
    ball = 1 - smooth(0.12, 0.145, math.hypot(x - bx, y - by))
    angle = math.atan2(y, x) - math.atan2(by, bx)
    trail = math.exp(-((math.hypot(x, y) - math.hypot(bx, by)) / 0.05) ** 2)
    trail *= smooth(-1.1, 0.0, angle) * (1 - smooth(-0.02, 0.0, angle)) * 0.6
    colour = mix(colour, BALL, min(1.0, trail))
    colour = mix(colour, mix(BALL, (1, 1, 1), 0.5), ball)
    return colour


def icon(size, maskable):
    rows = []
    step = 2.0 / size
    for py in range(size):
        row = bytearray()
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = -1 + (px + (sx + 0.5) / SAMPLES) * step
                    y = -1 + (py + (sy + 0.5) / SAMPLES) * step
                    if maskable:
                        inside = 1.0
                        colour = scene(x, y, 0.78)
                    else:
                        # A rounded square, corner radius a fifth of the side.
                        qx, qy = max(abs(x) - 0.6, 0.0), max(abs(y) - 0.6, 0.0)
                        inside = 1.0 if math.hypot(qx, qy) <= 0.4 else 0.0
                        colour = scene(x, y, 0.96)
                    for i in range(3):
                        acc[i] += colour[i] * inside
                    acc[3] += inside
            n = SAMPLES * SAMPLES
            alpha = acc[3] / n
            rgb = [acc[i] / acc[3] if acc[3] else 0.0 for i in range(3)]
            row += bytes(round(255 * min(1.0, max(0.0, v))) for v in rgb)
            row.append(round(255 * alpha))
        rows.append(bytes(row))
    return rgba_png(size, size, rows)


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "web"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, size, maskable in (("icon-192", 192, False), ("icon-512", 512, False),
                                 ("icon-maskable-512", 512, True)):
        path = os.path.join(args.out, name + ".png")
        with open(path, "wb") as f:
            f.write(icon(size, maskable))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
