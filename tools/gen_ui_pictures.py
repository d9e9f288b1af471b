#!/usr/bin/env python3
"""Draws the screens' small pictures as white-on-transparent PNGs (tinted in the templates).

    tools/gen_ui_pictures.py [--out assets/Texture/UI]

Python 3 standard library only (zlib for the PNG stream). Shapes are given by signed
distance functions and sampled 4 x 4 per pixel for smooth edges. Deterministic, so the
committed files can be rebuilt at will.

    Circle.png  a disc (red dots)
    Lock.png    a padlock with a keyhole (locked skins)
    Ring.png    a thin ring (the power-up badge's timer)
    Icon_*.png  the buttons' icons: play, records, skins, settings, pause, restart, home,
                video, close, music, sound, motion, vibration, language
    Bubble.png  a speech bubble, twice as wide as high, its tail's tip in the lower left
                corner (the tutorial's bubbles; mirrored in the game to point the other way)
"""

import argparse
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from rgba_png import rgba_png  # noqa: E402

SIZE = 128
SAMPLES = 4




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


def ring(x, y):
    return 0.76 <= math.hypot(x, y) <= 0.96


def lock(x, y):
    body = rounded_box(x, y, 0.0, -0.32, 0.72, 0.58, 0.14)
    keyhole = math.hypot(x, y + 0.22) <= 0.15 or (abs(x) <= 0.06 and -0.62 <= y <= -0.22)
    # The shackle: a half ring on two legs, above the body.
    ring = 0.38 <= math.hypot(x, y - 0.3) <= 0.56 and y >= 0.3
    legs = 0.38 <= abs(x) <= 0.56 and 0.0 <= y <= 0.3
    return (body and not keyhole) or ring or legs


def seg_dist(x, y, ax, ay, bx, by):
    """Distance from (x, y) to the segment a-b."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def triangle(x, y, pts):
    (x1, y1), (x2, y2), (x3, y3) = pts
    d1 = (x - x2) * (y1 - y2) - (x1 - x2) * (y - y2)
    d2 = (x - x3) * (y2 - y3) - (x2 - x3) * (y - y3)
    d3 = (x - x1) * (y3 - y1) - (x3 - x1) * (y - y1)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def arc(x, y, cx, cy, r, width, start, end):
    """A ring piece from angle start to end (degrees, counter-clockwise from +x)."""
    if abs(math.hypot(x - cx, y - cy) - r) > width:
        return False
    a = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
    start %= 360.0
    end %= 360.0
    return start <= a <= end if start <= end else (a >= start or a <= end)


def icon_play(x, y):
    return triangle(x, y, ((-0.45, 0.62), (-0.45, -0.62), (0.66, 0.0)))


def icon_records(x, y):
    # A trophy: cup, two handles, stem and base.
    cup = y <= 0.7 and y >= -0.05 and abs(x) <= 0.45 * (1.0 - 0.35 * (0.7 - y)) + 0.0
    cup = cup or (y < 0.1 and math.hypot(x / 0.45, (y - 0.1) / 0.45) <= 1.0 and y > -0.3)
    handles = arc(x, y, -0.48, 0.38, 0.2, 0.06, 90, 270) or arc(x, y, 0.48, 0.38, 0.2, 0.06, 270, 90)
    stem = abs(x) <= 0.09 and -0.55 <= y <= -0.2
    base = rounded_box(x, y, 0.0, -0.66, 0.36, 0.1, 0.05)
    return cup or handles or stem or base


def icon_skins(x, y):
    # A ball with a swirl band.
    inside = math.hypot(x, y) <= 0.78
    band = abs(y - 0.28 * math.sin(x * 3.2)) <= 0.13
    return inside and not band


def icon_settings(x, y):
    # A gear: a toothed ring round a hole.
    r = math.hypot(x, y)
    a = math.atan2(y, x)
    tooth = 0.5 * (1.0 + math.cos(8 * a)) > 0.45
    outer = 0.82 if tooth else 0.62
    return 0.26 <= r <= outer


def icon_pause(x, y):
    return rounded_box(x, y, -0.3, 0.0, 0.16, 0.66, 0.06) or rounded_box(x, y, 0.3, 0.0, 0.16, 0.66, 0.06)


def icon_restart(x, y):
    ring = arc(x, y, 0.0, 0.0, 0.58, 0.13, 120, 60)
    head = triangle(x, y, ((0.05, 0.88), (0.05, 0.14), (0.52, 0.5)))
    return ring or head


def icon_home(x, y):
    roof = triangle(x, y, ((-0.86, 0.08), (0.86, 0.08), (0.0, 0.84)))
    body = rounded_box(x, y, 0.0, -0.36, 0.58, 0.46, 0.04)
    door = rounded_box(x, y, 0.0, -0.5, 0.17, 0.32, 0.04)
    return roof or (body and not door)


def icon_video(x, y):
    body = rounded_box(x, y, -0.16, 0.0, 0.56, 0.44, 0.12)
    lens = triangle(x, y, ((0.38, 0.0), (0.86, 0.4), (0.86, -0.4)))
    play = triangle(x, y, ((-0.34, 0.22), (-0.34, -0.22), (0.06, 0.0)))
    return (body and not play) or lens


def icon_close(x, y):
    return seg_dist(x, y, -0.55, -0.55, 0.55, 0.55) <= 0.13 or seg_dist(x, y, -0.55, 0.55, 0.55, -0.55) <= 0.13


def icon_music(x, y):
    head = math.hypot((x + 0.32) / 1.2, y + 0.5) <= 0.24
    stem = -0.2 <= x + 0.0 <= -0.07 and -0.5 <= y <= 0.7
    flag = triangle(x, y, ((-0.2, 0.7), (0.5, 0.42), (-0.2, 0.32)))
    return head or stem or flag


def icon_sound(x, y):
    box = rounded_box(x, y, -0.56, 0.0, 0.16, 0.22, 0.03)
    cone = triangle(x, y, ((-0.5, 0.0), (0.02, 0.56), (0.02, -0.56))) and x >= -0.5
    waves = arc(x, y, 0.0, 0.0, 0.36, 0.07, 300, 60) or arc(x, y, 0.0, 0.0, 0.64, 0.07, 305, 55)
    return box or cone or waves


def icon_motion(x, y):
    # Three horizontal motion streaks behind a dot.
    dot = math.hypot(x - 0.45, y) <= 0.3
    streaks = any(seg_dist(x, y, -0.8, yy, 0.05, yy) <= 0.07 for yy in (-0.3, 0.0, 0.3))
    return dot or streaks


def icon_vibration(x, y):
    phone = rounded_box(x, y, 0.0, 0.0, 0.3, 0.6, 0.08)
    screen = rounded_box(x, y, 0.0, 0.04, 0.2, 0.44, 0.03)
    wiggle = any(abs(x - sx * (0.55 + 0.06 * math.sin(y * 12.0))) <= 0.05 and abs(y) <= 0.42
                 for sx in (-1, 1))
    wiggle2 = any(abs(x - sx * (0.76 + 0.06 * math.sin(y * 12.0))) <= 0.05 and abs(y) <= 0.26
                  for sx in (-1, 1))
    return (phone and not screen) or wiggle or wiggle2


def icon_language(x, y):
    r = math.hypot(x, y)
    rim = abs(r - 0.74) <= 0.08
    inside = r <= 0.74
    meridian = inside and abs(math.hypot(x / 0.38, y / 0.74) - 1.0) <= 0.14
    axis = inside and abs(x) <= 0.06
    parallels = inside and (abs(y) <= 0.05 or abs(abs(y) - 0.42) <= 0.05)
    return rim or meridian or axis or parallels


ICONS = (
    ("Play", icon_play), ("Records", icon_records), ("Skins", icon_skins),
    ("Settings", icon_settings), ("Pause", icon_pause), ("Restart", icon_restart),
    ("Home", icon_home), ("Video", icon_video), ("Close", icon_close), ("Music", icon_music),
    ("Sound", icon_sound), ("Motion", icon_motion), ("Vibration", icon_vibration),
    ("Language", icon_language),
)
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
    shapes = [("Circle", circle, SIZE, SIZE), ("Lock", lock, SIZE, SIZE),
              ("Ring", ring, SIZE, SIZE), ("Bubble", bubble, 2 * SIZE, SIZE)]
    shapes += [("Icon_" + n, f, SIZE, SIZE) for n, f in ICONS]
    for name, shape, width, height in shapes:
        path = os.path.join(args.out, name + ".png")
        rows = [b"".join(bytes((255, 255, 255, a)) for a in row)
                for row in rasterise(shape, width, height)]
        with open(path, "wb") as f:
            f.write(rgba_png(width, height, rows))
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
