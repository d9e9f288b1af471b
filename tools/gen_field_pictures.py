#!/usr/bin/env python3
"""Draws the field's pictures.

    tools/gen_field_pictures.py [--out assets/Texture/Field]

Python 3 standard library only. Deterministic (fixed seeds), so the committed files can be
rebuilt at will.

    Backdrop.png   the sky under the field, 512 x 512, tiling: soft nebula clouds (alpha 1:
                   tinted by the background's fading colour) and stars (alpha 0: they keep
                   their own white-blue, whatever the colour)
    RoundLine.png  the round line's beam, 32 x 512: a bright core with soft edges, fading
                   out towards both ends
"""

import argparse
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rgba_png import rgba_png  # noqa: E402




def value_noise(size, cells, rng):
    """Tiling smooth noise in 0..1 on a size x size grid."""
    grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]
    out = []
    for y in range(size):
        fy = y * cells / size
        y0 = int(fy)
        ty = fy - y0
        ty = ty * ty * (3 - 2 * ty)
        row = []
        for x in range(size):
            fx = x * cells / size
            x0 = int(fx)
            tx = fx - x0
            tx = tx * tx * (3 - 2 * tx)
            a = grid[y0 % cells][x0 % cells]
            b = grid[y0 % cells][(x0 + 1) % cells]
            c = grid[(y0 + 1) % cells][x0 % cells]
            d = grid[(y0 + 1) % cells][(x0 + 1) % cells]
            row.append((a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty)
        out.append(row)
    return out


def backdrop(size=512):
    rng = random.Random(18)
    octaves = [(value_noise(size, cells, rng), weight)
               for cells, weight in ((4, 0.5), (8, 0.28), (16, 0.15), (32, 0.07))]
    stars = {}
    for _ in range(420):
        x, y = rng.randrange(size), rng.randrange(size)
        stars[(x, y)] = rng.random() ** 2.2
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            n = sum(o[y][x] * w for o, w in octaves)
            cloud = max(0.0, min(1.0, (n - 0.38) * 2.2))
            level = 0.62 + 0.38 * cloud * cloud
            v = int(255 * level)
            star = stars.get((x, y), 0.0)
            # Neighbours of a bright star take a little of it: a soft point, not one pixel.
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                star = max(star, 0.35 * stars.get(((x + dx) % size, (y + dy) % size), 0.0) ** 1.5)
            if star > 0.05:
                s = int(120 + 135 * star)
                row += bytes((s, s, min(255, s + 25), 0))
            else:
                row += bytes((v, v, v, 255))
        rows.append(row)
    return size, size, rows


def round_line(width=32, height=512):
    rows = []
    for y in range(height):
        t = y / (height - 1)
        along = math.sin(math.pi * t) ** 0.6  # fades at both ends
        row = bytearray()
        for x in range(width):
            u = (x + 0.5) / width * 2 - 1
            core = math.exp(-(u / 0.22) ** 2)
            halo = 0.45 * math.exp(-(u / 0.6) ** 2)
            a = min(1.0, core + halo) * along
            row += bytes((255, 255, 255, int(255 * a)))
        rows.append(row)
    return width, height, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Texture", "Field"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, draw in (("Backdrop", backdrop), ("RoundLine", round_line)):
        w, h, rows = draw()
        path = os.path.join(args.out, name + ".png")
        with open(path, "wb") as f:
            f.write(rgba_png(w, h, rows))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
