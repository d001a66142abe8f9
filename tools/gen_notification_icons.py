#!/usr/bin/env python3
"""Generates the reminder's icons, assets/sprites/icon_small.png and icon_large.png.

The small icon is a white dumbbell on clear ground (status bars tint it); the large one is the
same dumbbell on the hero's red, in a rounded square. Run from anywhere:
python3 tools/gen_notification_icons.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_sprites import OUT, WHITE, render, rounded_rect_distance, shape, write_png  # noqa: E402

RED = (0.90, 0.18, 0.16)
DEEP = (0.62, 0.08, 0.08)


def dumbbell_distance(s):
    """A dumbbell across an s x s square: a bar with two plates at each end."""
    c = s / 2.0

    def box(x, y, cx, cy, hw, hh, r):
        qx = abs(x - cx) - (hw - r)
        qy = abs(y - cy) - (hh - r)
        return (max(qx, 0.0) ** 2 + max(qy, 0.0) ** 2) ** 0.5 + min(max(qx, qy), 0.0) - r

    def d(x, y):
        bar = box(x, y, c, c, 0.30 * s, 0.05 * s, 0.03 * s)
        inner = min(box(x, y, c - 0.22 * s, c, 0.05 * s, 0.20 * s, 0.03 * s),
                    box(x, y, c + 0.22 * s, c, 0.05 * s, 0.20 * s, 0.03 * s))
        outer = min(box(x, y, c - 0.33 * s, c, 0.04 * s, 0.13 * s, 0.02 * s),
                    box(x, y, c + 0.33 * s, c, 0.04 * s, 0.13 * s, 0.02 * s))
        return min(bar, inner, outer)

    return d


def icon_small():
    s = 48
    return s, s, [shape(dumbbell_distance(s), WHITE)]


def icon_large():
    s = 192
    back = lambda x, y: rounded_rect_distance(x, y, s, s, 40, 0)
    face = lambda x, y: rounded_rect_distance(x, y - 4, s, s, 36, 6)
    return s, s, [shape(back, DEEP), shape(face, RED), shape(dumbbell_distance(s), WHITE)]


def main():
    for name, make in (("icon_small.png", icon_small), ("icon_large.png", icon_large)):
        w, h, layers = make()
        path = os.path.join(OUT, name)
        write_png(path, w, h, render(w, h, layers))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
