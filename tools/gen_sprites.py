#!/usr/bin/env python3
"""Generates the UI sprites under assets/sprites/ (python3 standard library only).

Shapes are drawn from signed distances with one pixel of anti-aliasing, so edges stay smooth
when the UI scales them. Most sprites are white or grey and take their colour from the Image
tint; the coin keeps its gold. Run from anywhere: python3 tools/gen_sprites.py
Nine-slice borders (texels) for scene data: button_round 32, panel_round 24, bar_frame 20.
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")


def write_png(path, width, height, pixels):
    """pixels: a list of rows, each a list of (r, g, b, a) tuples of 0..255."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def coverage(distance):
    """Signed distance in pixels (negative inside) to an alpha of 0..1."""
    return max(0.0, min(1.0, 0.5 - distance))


def circle_distance(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) - radius


def rounded_rect_distance(x, y, w, h, radius, inset=0.0):
    """Distance to a rounded rectangle filling a w x h image, shrunk by `inset` pixels."""
    hx, hy = w / 2.0 - inset, h / 2.0 - inset
    qx = abs(x - w / 2.0) - (hx - radius)
    qy = abs(y - h / 2.0) - (hy - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def blend(under, over):
    """Porter-Duff 'over' of two (r, g, b, a) colours with float channels 0..1."""
    ua, oa = under[3], over[3]
    a = oa + ua * (1.0 - oa)
    if a <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    rgb = [(over[i] * oa + under[i] * ua * (1.0 - oa)) / a for i in range(3)]
    return (rgb[0], rgb[1], rgb[2], a)


def render(width, height, layers):
    """layers: functions (x, y) -> (r, g, b, a) floats, painted bottom first at pixel centres."""
    rows = []
    for j in range(height):
        row = []
        for i in range(width):
            x, y = i + 0.5, j + 0.5
            c = (0.0, 0.0, 0.0, 0.0)
            for layer in layers:
                c = blend(c, layer(x, y))
            row.append(tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in c))
        rows.append(row)
    return rows


def shape(distance, colour, alpha=1.0):
    def layer(x, y):
        return (colour[0], colour[1], colour[2], alpha * coverage(distance(x, y)))
    return layer


def ring(distance, thickness, colour, alpha=1.0):
    """A band `thickness` pixels wide just inside the shape's edge."""
    def layer(x, y):
        d = distance(x, y)
        a = coverage(d) * coverage(-(d + thickness))
        return (colour[0], colour[1], colour[2], alpha * a)
    return layer


WHITE = (1.0, 1.0, 1.0)
SHADE = (0.78, 0.80, 0.84)
DARK = (0.12, 0.12, 0.16)


def button_round():
    # White face with a grey lower lip, so a tinted button reads as raised.
    w = h = 96
    lip = lambda x, y: rounded_rect_distance(x, y, w, h, 32, 0)
    face = lambda x, y: rounded_rect_distance(x, y + 3, w, h, 32, 3)
    return w, h, [shape(lip, SHADE), shape(face, WHITE)]


def panel_round():
    w = h = 64
    d = lambda x, y: rounded_rect_distance(x, y, w, h, 24, 0)
    return w, h, [shape(d, WHITE)]


def circle():
    s = 128
    d = lambda x, y: circle_distance(x, y, s / 2, s / 2, s / 2 - 1)
    return s, s, [shape(d, WHITE)]


def joystick_ring():
    # A translucent disc with a solid rim: the area the knob travels in.
    s = 256
    d = lambda x, y: circle_distance(x, y, s / 2, s / 2, s / 2 - 2)
    return s, s, [shape(d, WHITE, 0.25), ring(d, 10, WHITE, 0.9)]


def bar_frame():
    # An outline with a clear middle; the fill image sits inside it.
    w, h = 128, 40
    d = lambda x, y: rounded_rect_distance(x, y, w, h, 20, 0)
    return w, h, [ring(d, 6, WHITE)]


def coin():
    s = 64
    c = s / 2
    gold = (1.0, 0.78, 0.16)
    rim = (0.82, 0.55, 0.05)
    light = (1.0, 0.90, 0.45)
    outer = lambda x, y: circle_distance(x, y, c, c, c - 1)
    inner = lambda x, y: circle_distance(x, y, c, c, c - 9)
    glint = lambda x, y: circle_distance(x, y, c - 9, c - 9, 6)

    def star(x, y):
        # A five-pointed star: distance to the polygon, approximated by its angular radius.
        a = math.atan2(y - c, x - c) + math.pi / 2
        k = (a / (2 * math.pi / 5)) % 1.0
        radius = 7 + 7 * abs(1 - 2 * k) ** 1.6
        return math.hypot(x - c, y - c) - radius

    return s, s, [shape(outer, rim), shape(inner, gold), shape(star, light), shape(glint, WHITE, 0.7)]


def progress_mark():
    # A round stage mark: a light dot with a dark outline; tinted when the stage is done.
    s = 48
    d = lambda x, y: circle_distance(x, y, s / 2, s / 2, s / 2 - 1)
    return s, s, [shape(d, DARK), shape(lambda x, y: circle_distance(x, y, s / 2, s / 2, s / 2 - 6), WHITE)]


SPRITES = {
    "button_round.png": button_round,
    "panel_round.png": panel_round,
    "circle.png": circle,
    "joystick_ring.png": joystick_ring,
    "bar_frame.png": bar_frame,
    "coin.png": coin,
    "progress_mark.png": progress_mark,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in SPRITES.items():
        w, h, layers = make()
        write_png(os.path.join(OUT, name), w, h, render(w, h, layers))
        print("wrote", os.path.normpath(os.path.join(OUT, name)))


if __name__ == "__main__":
    main()
