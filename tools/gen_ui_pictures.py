#!/usr/bin/env python3
"""Draws the screens' small pictures as white-on-transparent PNGs (tinted in the templates).

    tools/gen_ui_pictures.py [--out assets/Texture/UI]

Python 3 standard library only (zlib for the PNG stream). Shapes are given by signed
distance functions and sampled 4 x 4 per pixel for smooth edges. Deterministic, so the
committed files can be rebuilt at will.

    Circle.png  a disc (red dots)
    Lock.png    a padlock with a keyhole (locked skins)
    Bubble.png  a speech bubble, twice as wide as high, its tail's tip in the lower left
                corner (the tutorial's bubbles; mirrored in the game to point the other way)
"""

import argparse
import math
import os
import struct
import zlib

SIZE = 128
SAMPLES = 4


def write_png(path, width, height, alpha_rows):
    raw = bytearray()
    for row in alpha_rows:
        raw.append(0)  # filter: none
        for a in row:
            raw += bytes((255, 255, 255, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def rasterise(inside, width=SIZE, height=SIZE):
    """inside(x, y) with x, y in [-1, 1], y up -> bool."""
    rows = []
    for py in range(height):
        row = []
        for px in range(width):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / width) * 2.0 - 1.0
                    y = 1.0 - ((py + (sy + 0.5) / SAMPLES) / height) * 2.0
                    hits += inside(x, y)
            row.append(round(255 * hits / (SAMPLES * SAMPLES)))
        rows.append(row)
    return rows


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx = abs(x - cx) - (hw - r)
    qy = abs(y - cy) - (hh - r)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r <= 0.0


def circle(x, y):
    return math.hypot(x, y) <= 0.94


def lock(x, y):
    body = rounded_box(x, y, 0.0, -0.32, 0.72, 0.58, 0.14)
    keyhole = math.hypot(x, y + 0.22) <= 0.15 or (abs(x) <= 0.06 and -0.62 <= y <= -0.22)
    # The shackle: a half ring on two legs, above the body.
    ring = 0.38 <= math.hypot(x, y - 0.3) <= 0.56 and y >= 0.3
    legs = 0.38 <= abs(x) <= 0.56 and 0.0 <= y <= 0.3
    return (body and not keyhole) or ring or legs


def bubble(x, y):
    # x and y span the picture's width and height; the body leaves the lower left corner
    # to the tail, a triangle from the body's bottom edge down to the corner.
    body = rounded_box(x, y, 0.1, 0.25, 0.88, 0.7, 0.22)
    tail = y <= -0.4 and x >= -1.0 + (y + 1.0) * 0.1 and x <= -0.35 - (-0.4 - y) * 1.05
    return body or tail


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Texture", "UI"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, shape, width, height in (
        ("Circle", circle, SIZE, SIZE),
        ("Lock", lock, SIZE, SIZE),
        ("Bubble", bubble, 2 * SIZE, SIZE),
    ):
        path = os.path.join(args.out, name + ".png")
        write_png(path, width, height, rasterise(shape, width, height))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
