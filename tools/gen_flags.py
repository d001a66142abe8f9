#!/usr/bin/env python3
"""Draws the opponents' flags and the unlock popup's hero pictures as PNG files.

Flags are our own simple designs (stripes, crosses, discs, stars, chevrons), none a copy of a
real-world flag. Hero pictures are the game's puppet drawn front-on in ten colour schemes.
Output (committed): assets/sprites/flags/flag_NN.png and assets/sprites/unlock/hero_N.png.
Python 3 standard library only.
"""
import math
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sprites")
SS = 3  # supersampling per axis, for smooth edges


def write_png(path, w, h, rgba):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw.extend(rgba[y * w * 4:(y + 1) * w * 4])

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """A picture drawn by shape tests at SS x SS samples per pixel (u, v in 0..1, v down)."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.layers = []  # (test(u, v) -> bool, rgba)

    def add(self, test, rgba):
        self.layers.append((test, rgba))

    def render(self):
        out = bytearray(self.w * self.h * 4)
        for py in range(self.h):
            for px in range(self.w):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    for sx in range(SS):
                        u = (px + (sx + 0.5) / SS) / self.w
                        v = (py + (sy + 0.5) / SS) / self.h
                        col = (0, 0, 0, 0)
                        for test, rgba in self.layers:
                            if test(u, v):
                                col = rgba
                        a = col[3] / 255.0
                        acc[0] += col[0] * a
                        acc[1] += col[1] * a
                        acc[2] += col[2] * a
                        acc[3] += a
                n = SS * SS
                i = (py * self.w + px) * 4
                alpha = acc[3] / n
                if alpha > 0:
                    for c in range(3):
                        out[i + c] = int(round(acc[c] / acc[3]))
                out[i + 3] = int(round(alpha * 255))
        return out


def rect(x0, y0, x1, y1):
    return lambda u, v: x0 <= u < x1 and y0 <= v < y1


def disc(cx, cy, r, aspect=1.0):
    return lambda u, v: ((u - cx) * aspect) ** 2 + (v - cy) ** 2 <= r * r


def rounded(x0, y0, x1, y1, r, aspect=1.0):
    def test(u, v):
        if not (x0 <= u <= x1 and y0 <= v <= y1):
            return False
        cx = min(max(u, x0 + r / aspect), x1 - r / aspect)
        cy = min(max(v, y0 + r), y1 - r)
        return ((u - cx) * aspect) ** 2 + (v - cy) ** 2 <= r * r
    return test


def polygon(points):
    def test(u, v):
        inside = False
        n = len(points)
        for i in range(n):
            x1, y1 = points[i]
            x2, y2 = points[(i + 1) % n]
            if (y1 > v) != (y2 > v):
                x = x1 + (v - y1) * (x2 - x1) / (y2 - y1)
                if u < x:
                    inside = not inside
        return inside
    return test


def star(cx, cy, r, aspect):
    pts = []
    for k in range(10):
        a = -math.pi / 2 + k * math.pi / 5
        rr = r if k % 2 == 0 else r * 0.42
        pts.append((cx + rr * math.cos(a) / aspect, cy + rr * math.sin(a)))
    return polygon(pts)


C = {
    "red": (222, 52, 52, 255), "blue": (38, 96, 210, 255), "yellow": (250, 204, 40, 255),
    "green": (40, 160, 80, 255), "white": (250, 250, 250, 255), "black": (30, 30, 36, 255),
    "orange": (245, 130, 32, 255), "purple": (120, 60, 170, 255), "teal": (20, 150, 160, 255),
    "sky": (110, 190, 240, 255), "pink": (236, 100, 160, 255), "navy": (24, 40, 100, 255),
}

FW, FH = 96, 64
A = FW / FH  # aspect, for round shapes


def flag_designs():
    d = []
    # 0: three horizontal stripes with a disc
    d.append([(rect(0, 0, 1, 1 / 3), C["teal"]), (rect(0, 1 / 3, 1, 2 / 3), C["white"]),
              (rect(0, 2 / 3, 1, 1), C["orange"]), (disc(0.5, 0.5, 0.12, A), C["red"])])
    # 1: vertical tricolour
    d.append([(rect(0, 0, 1 / 3, 1), C["purple"]), (rect(1 / 3, 0, 2 / 3, 1), C["yellow"]),
              (rect(2 / 3, 0, 1, 1), C["green"])])
    # 2: off-centre cross
    d.append([(rect(0, 0, 1, 1), C["sky"]), (rect(0.3, 0, 0.42, 1), C["white"]),
              (rect(0, 0.42, 1, 0.58), C["white"])])
    # 3: chevron at the hoist
    d.append([(rect(0, 0, 1, 0.5), C["black"]), (rect(0, 0.5, 1, 1), C["green"]),
              (polygon([(0, 0), (0.45, 0.5), (0, 1)]), C["yellow"])])
    # 4: big star on a field
    d.append([(rect(0, 0, 1, 1), C["navy"]), (star(0.5, 0.5, 0.34, A), C["yellow"])])
    # 5: diagonal halves
    d.append([(rect(0, 0, 1, 1), C["red"]), (polygon([(0, 1), (1, 0), (1, 1)]), C["white"])])
    # 6: five thin stripes with a canton disc
    layers = []
    for k in range(5):
        layers.append((rect(0, k / 5, 1, (k + 1) / 5), C["pink"] if k % 2 == 0 else C["white"]))
    layers.append((rect(0, 0, 0.4, 0.6), C["navy"]))
    layers.append((disc(0.2, 0.3, 0.16, A), C["white"]))
    d.append(layers)
    # 7: bordered field with a diamond
    d.append([(rect(0, 0, 1, 1), C["orange"]), (rect(0.08, 0.12, 0.92, 0.88), C["white"]),
              (polygon([(0.5, 0.2), (0.72, 0.5), (0.5, 0.8), (0.28, 0.5)]), C["blue"])])
    # 8: two bands with a crescent
    d.append([(rect(0, 0, 1, 0.5), C["green"]), (rect(0, 0.5, 1, 1), C["white"]),
              (disc(0.3, 0.5, 0.2, A), C["red"]), (disc(0.35, 0.5, 0.16, A), C["yellow"])])
    # 9: saltire
    d.append([(rect(0, 0, 1, 1), C["blue"]),
              (lambda u, v: abs((u - 0.5) * A - (v - 0.5) * A) < 0.11, C["yellow"]),
              (lambda u, v: abs((u - 0.5) * A + (v - 0.5) * A) < 0.11, C["yellow"])])
    # 10: quartered
    d.append([(rect(0, 0, 0.5, 0.5), C["red"]), (rect(0.5, 0, 1, 0.5), C["white"]),
              (rect(0, 0.5, 0.5, 1), C["white"]), (rect(0.5, 0.5, 1, 1), C["red"]),
              (disc(0.5, 0.5, 0.14, A), C["black"])])
    # 11: sun over waves
    layers = [(rect(0, 0, 1, 1), C["sky"]), (disc(0.5, 0.62, 0.3, A), C["yellow"])]
    for k in range(3):
        y = 0.62 + k * 0.13
        layers.append((lambda u, v, y=y: v > y + 0.04 * math.sin(u * 12.0), C["blue"] if k % 2 == 0 else C["white"]))
    d.append(layers)
    return d


# Hero schemes: torso, limbs, head, accent.
HEROES = [
    ("red", "navy", (255, 214, 170, 255), "white"),
    ("blue", "black", (240, 196, 150, 255), "yellow"),
    ("yellow", "purple", (255, 220, 180, 255), "red"),
    ("green", "orange", (210, 160, 120, 255), "white"),
    ("purple", "yellow", (255, 214, 170, 255), "sky"),
    ("orange", "teal", (180, 130, 95, 255), "white"),
    ("teal", "red", (255, 220, 180, 255), "yellow"),
    ("pink", "navy", (240, 196, 150, 255), "white"),
    ("black", "red", (210, 160, 120, 255), "yellow"),
    ("white", "blue", (255, 214, 170, 255), "red"),
]


def hero(scheme):
    torso, limbs, skin, accent = scheme
    t, l, a = C[torso], C[limbs], C[accent]
    c = Canvas(192, 192)
    c.add(disc(0.5, 0.5, 0.48), (255, 255, 255, 60))  # soft halo
    c.add(rounded(0.34, 0.72, 0.46, 0.95, 0.05), l)  # legs
    c.add(rounded(0.54, 0.72, 0.66, 0.95, 0.05), l)
    c.add(rounded(0.16, 0.40, 0.29, 0.72, 0.06), l)  # arms
    c.add(rounded(0.71, 0.40, 0.84, 0.72, 0.06), l)
    c.add(rounded(0.28, 0.38, 0.72, 0.78, 0.12), t)  # torso
    c.add(rect(0.28, 0.56, 0.72, 0.62), a)  # belt
    c.add(disc(0.5, 0.24, 0.17), skin)  # head
    c.add(disc(0.43, 0.23, 0.025), C["black"])  # eyes
    c.add(disc(0.57, 0.23, 0.025), C["black"])
    c.add(lambda u, v: 0.29 <= v <= 0.31 and abs(u - 0.5) < 0.06, C["black"])  # mouth
    c.add(lambda u, v: (u - 0.5) ** 2 + (v - 0.2) ** 2 <= 0.17 ** 2 and v < 0.16, t)  # cap
    return c


def main():
    flags = os.path.join(ROOT, "flags")
    unlock = os.path.join(ROOT, "unlock")
    os.makedirs(flags, exist_ok=True)
    os.makedirs(unlock, exist_ok=True)
    for i, layers in enumerate(flag_designs()):
        c = Canvas(FW, FH)
        for test, rgba in layers:
            c.add(test, rgba)
        write_png(os.path.join(flags, "flag_%02d.png" % i), FW, FH, c.render())
    for i, scheme in enumerate(HEROES):
        c = hero(scheme)
        write_png(os.path.join(unlock, "hero_%d.png" % i), c.w, c.h, c.render())


if __name__ == "__main__":
    main()
