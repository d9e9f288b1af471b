#!/usr/bin/env python3
"""Draws the skin icons of the skin screen as small PNG pictures.

    tools/gen_skin_icons.py [--config assets/Config/ShopConfig.csv] [--out assets/Texture/Ball]

Python 3 standard library only (zlib + struct PNG writer). One 64x64 RGBA picture per row of
the skin table, named after the row's imgPath: a shaded ball in the row's frameColor with a
soft halo in its selectImgColor, transparent around it. The output is deterministic, so the
committed files can be rebuilt at will.
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rgba_png import rgba_png  # noqa: E402

SIZE = 64
HEADER_LINES = 3  # column names, types, descriptions


def hex_colour(text):
    text = text.strip()
    if len(text) != 6:
        raise ValueError("colour %r is not RRGGBB" % text)
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def read_rows(path):
    with open(path, encoding="utf-8") as f:
        lines = [line for line in f.read().splitlines() if line]
    header = lines[0].split(",")
    for line in lines[HEADER_LINES:]:
        yield dict(zip(header, line.split(",")))


def clamp(v):
    return max(0, min(255, int(round(v))))


def draw_icon(body, halo):
    """Rows of RGBA bytes: a lit sphere (light from the upper left) inside a fading halo."""
    radius = SIZE * 0.36
    halo_radius = SIZE * 0.48
    cx = cy = (SIZE - 1) / 2.0
    light = (-0.45, -0.55, 0.70)
    norm = math.sqrt(sum(c * c for c in light))
    light = tuple(c / norm for c in light)
    rows = []
    for y in range(SIZE):
        row = bytearray()
        for x in range(SIZE):
            dx, dy = x - cx, y - cy
            d = math.hypot(dx, dy)
            if d <= radius:
                nx, ny = dx / radius, dy / radius
                nz = math.sqrt(max(0.0, 1.0 - nx * nx - ny * ny))
                diffuse = max(0.0, nx * light[0] + ny * light[1] + nz * light[2])
                shade = 0.35 + 0.75 * diffuse
                spec = max(0.0, diffuse) ** 24 * 200.0
                edge = min(1.0, (radius - d) + 0.5)  # anti-aliased rim
                r, g, b = (clamp(c * shade + spec) for c in body)
                row += bytes((r, g, b, clamp(255 * edge)))
            elif d <= halo_radius:
                t = (d - radius) / (halo_radius - radius)
                alpha = (1.0 - t) ** 2 * 150.0
                row += bytes((halo[0], halo[1], halo[2], clamp(alpha)))
            else:
                row += bytes((0, 0, 0, 0))
        rows.append(bytes(row))
    return rows




def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--config", default="assets/Config/ShopConfig.csv")
    parser.add_argument("--out", default="assets/Texture/Ball")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    count = 0
    for row in read_rows(args.config):
        name = row.get("imgPath", "")
        if not name:
            continue
        rows = draw_icon(hex_colour(row["frameColor"]), hex_colour(row["selectImgColor"]))
        with open(os.path.join(args.out, name + ".png"), "wb") as f:
            f.write(rgba_png(SIZE, SIZE, rows))
        count += 1
    print("wrote %d icons to %s" % (count, args.out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
