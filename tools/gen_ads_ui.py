#!/usr/bin/env python3
"""Writes the house ads: the art of our own three games (assets/sprites/ads/), the full-screen
overlay (assets/prefabs/ads/HouseAd.json) and the banner strip (assets/prefabs/ads/Banner.json).

The overlay holds one card per game (ad_card_N; the network shows one per ad, in turn), the AD
badge, the countdown, the close button (ad_close, shown when the countdown ends), the rewarded
video's early close (ad_skip) and its progress bar. Nothing in it moves by itself: the game is
paused while it shows. Layout in canvas units of a 540 x 960 portrait screen, y up.
Python 3 standard library only; output committed. Run from anywhere: python3 tools/gen_ads_ui.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_race_ui import obj, image, text, label, panel, write, WHITE, INK, GOLD, GREEN, GREY, TRACK  # noqa: E402
from gen_sprites import write_png, render, shape, ring, circle_distance, rounded_rect_distance  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
ART = 256

# Our own games, advertised in turn: title, tagline, card colour, art.
GAMES = [
    ("PEBBLE POP", "Pop a rainbow of pebbles!", [0.36, 0.22, 0.62, 1]),
    ("SKY HOPPER", "Hop the islands, dodge the gulls!", [0.12, 0.5, 0.86, 1]),
    ("TIDY TOWERS", "Stack it tall. Don't let it sway!", [0.9, 0.42, 0.16, 1]),
]


def gradient(top, bottom, clip):
    """A vertical gradient inside the shape `clip` (a distance function)."""
    def layer(x, y):
        t = y / ART
        c = [top[i] * (1 - t) + bottom[i] * t for i in range(3)]
        return (c[0], c[1], c[2], max(0.0, min(1.0, 0.5 - clip(x, y))))
    return layer


def frame():
    return lambda x, y: rounded_rect_distance(x, y, ART, ART, 36, 0)


def pebble_pop():
    layers = [gradient((0.55, 0.35, 0.85), (0.25, 0.12, 0.45), frame())]
    pebbles = [(64, 184, 34, (0.95, 0.3, 0.35)), (128, 196, 30, (1.0, 0.78, 0.2)),
               (190, 180, 36, (0.25, 0.8, 0.45)), (96, 128, 28, (0.3, 0.6, 1.0)),
               (160, 124, 32, (1.0, 0.5, 0.8)), (128, 70, 26, (0.4, 0.95, 0.95))]
    for cx, cy, r, col in pebbles:
        d = (lambda cx, cy, r: lambda x, y: circle_distance(x, y, cx, cy, r))(cx, cy, r)
        glint = (lambda cx, cy, r: lambda x, y: circle_distance(x, y, cx - r * 0.35, cy - r * 0.35, r * 0.25))(cx, cy, r)
        layers += [shape(d, col), ring(d, 3, (1, 1, 1), 0.5), shape(glint, (1, 1, 1), 0.8)]
    # A few sparks flying off the top pebble.
    for a in range(5):
        ang = math.pi * (1.1 + 0.2 * a)
        sx, sy = 128 + 52 * math.cos(ang), 70 + 44 * math.sin(ang)
        layers.append(shape((lambda sx, sy: lambda x, y: circle_distance(x, y, sx, sy, 5))(sx, sy), (1, 1, 0.8)))
    return layers


def sky_hopper():
    layers = [gradient((0.45, 0.75, 1.0), (0.8, 0.93, 1.0), frame())]
    cloud = [(70, 60, 20), (92, 52, 24), (114, 62, 18)]
    for cx, cy, r in cloud:
        layers.append(shape((lambda cx, cy, r: lambda x, y: circle_distance(x, y, cx, cy, r))(cx, cy, r), (1, 1, 1), 0.95))
    islands = [(60, 200, 46), (196, 170, 40)]
    for cx, cy, w in islands:
        top = (lambda cx, cy, w: lambda x, y: rounded_rect_distance(x - cx + w, y - cy + 14, 2 * w, 28, 12, 0))(cx, cy, w)
        soil = (lambda cx, cy, w: lambda x, y: circle_distance(x, y, cx, cy + 16, w * 0.7))(cx, cy, w)
        layers += [shape(soil, (0.55, 0.36, 0.2)), shape(top, (0.3, 0.78, 0.3))]
    # The hopper mid-jump above the gap, with its arc.
    for i in range(7):
        t = i / 6.0
        px, py = 70 + 120 * t, 170 - 110 * math.sin(math.pi * t)
        layers.append(shape((lambda px, py: lambda x, y: circle_distance(x, y, px, py, 3))(px, py), (1, 1, 1), 0.8))
    hero = lambda x, y: circle_distance(x, y, 150, 78, 22)
    eye = lambda x, y: circle_distance(x, y, 158, 72, 5)
    layers += [shape(hero, (0.92, 0.2, 0.2)), ring(hero, 3, (0.5, 0.05, 0.05)), shape(eye, (1, 1, 1))]
    return layers


def tidy_towers():
    layers = [gradient((1.0, 0.8, 0.45), (1.0, 0.55, 0.3), frame())]
    sun = lambda x, y: circle_distance(x, y, 200, 56, 26)
    layers.append(shape(sun, (1.0, 0.95, 0.6)))
    ground = lambda x, y: max(rounded_rect_distance(x, y, ART, ART, 36, 0), 212 - y)
    layers.append(shape(ground, (0.35, 0.25, 0.2)))
    blocks = [(128, 192, 120, (0.2, 0.5, 0.9)), (122, 160, 100, (0.95, 0.3, 0.3)),
              (132, 128, 86, (0.25, 0.75, 0.4)), (124, 96, 70, (1.0, 0.8, 0.2)),
              (130, 64, 54, (0.6, 0.35, 0.85))]
    for cx, cy, w, col in blocks:
        d = (lambda cx, cy, w: lambda x, y: rounded_rect_distance(x - cx + w / 2, y - cy + 15, w, 30, 6, 0))(cx, cy, w)
        layers += [shape(d, col), ring(d, 3, (0, 0, 0), 0.25)]
    return layers


ARTS = [("pebble_pop.png", pebble_pop), ("sky_hopper.png", sky_hopper), ("tidy_towers.png", tidy_towers)]


def art_path(i):
    return "sprites/ads/" + ARTS[i][0]


def pill(oid, s, color, anchor, size, pos, font=30, active=True, button=True):
    comps = [image(color, radius=size[1] / 2)]
    if button:
        # The network adds its own listener; scene data calls nothing.
        comps.append({"type": "Button", "fields": {"on_click": []}})
    return obj(oid, oid, anchor, size, pos, comps=comps, active=active, children=[
        obj(oid + "_label", "Label", size=size, comps=[text(s, font, WHITE, 2.0)])])


def card(i):
    title, tagline, color = GAMES[i]
    return panel("ad_card_%d" % i, color, (0.5, 0.5), (470, 700), (0, 36), radius=40, children=[
        obj("ad_art_%d" % i, "Art", (0.5, 1), (400, 400), (0, -230),
            comps=[image(WHITE, sprite=art_path(i), raycast=False)]),
        label("ad_title_%d" % i, title, (0.5, 0), (440, 70), (0, 220), 54, WHITE, 3.0),
        label("ad_tagline_%d" % i, tagline, (0.5, 0), (440, 40), (0, 170), 26, WHITE, 1.5),
        label("ad_rating_%d" % i, "4.8 / 5  -  FREE", (0.5, 0), (440, 36), (0, 130), 24, GOLD, 1.5),
        pill("ad_install_%d" % i, "PLAY FREE", GREEN, (0.5, 0), (300, 84), (0, 65), 40,
             button=False)],
        active=(i == 0))


def house_ad():
    shade = [0.04, 0.05, 0.1, 0.94]
    root = {"id": "house_ad", "name": "HouseAd",
            "components": [{"type": "Canvas", "fields": {"sort_order": 1000}}],
            "children": [
                obj("ad_backdrop", "Backdrop", (0, 0), (0, 0), anchor_max=(1, 1),
                    comps=[image(shade, rounded=False)]),
                *[card(i) for i in range(len(GAMES))],
                panel("ad_badge", GOLD, (0, 1), (70, 40), (60, -48), radius=10, children=[
                    label("ad_badge_label", "AD", (0.5, 0.5), (70, 40), (0, 0), 26, INK, 0.0)]),
                label("ad_countdown", "Close in 5", (0.5, 1), (300, 50), (0, -48), 30, WHITE, 2.0),
                pill("ad_close", "X", [0.15, 0.16, 0.22, 1], (1, 1), (76, 76), (-56, -50), 40,
                     active=False),
                obj("ad_progress_track", "ad_progress_track", (0.5, 0), (440, 18), (0, 132),
                    comps=[image(TRACK, radius=9, raycast=False)], children=[
                        obj("ad_progress", "ad_progress", (0.5, 0.5), (440, 18), (0, 0),
                            comps=[image(GOLD, radius=9, fill=0.0, raycast=False)])],
                    active=False),
                pill("ad_skip", "SKIP - NO REWARD", GREY, (0.5, 0), (320, 60), (0, 70), 26,
                     active=False)]}
    return {"object": root}


def banner():
    title, tagline, color = GAMES[0]
    strip = obj("ad_banner", "ad_banner", (0, 0), (0, 84), anchor_max=(1, 0), pivot=(0.5, 0),
                comps=[image([1, 1, 1, 1], rounded=False),
                       {"type": "Button", "fields": {"on_click": []}}], children=[
        obj("ad_banner_art", "Art", (0, 0.5), (64, 64), (44, 0),
            comps=[image(WHITE, sprite=art_path(0), raycast=False)]),
        label("ad_banner_title", title, (0, 0.5), (300, 36), (236, 12), 28, color, 0.0, 3),
        label("ad_banner_tagline", tagline, (0, 0.5), (300, 28), (236, -18), 20, INK, 0.0, 3),
        panel("ad_banner_badge", GOLD, (0, 1), (36, 22), (22, -10), radius=6, children=[
            label("ad_banner_badge_label", "AD", (0.5, 0.5), (36, 22), (0, 0), 16, INK, 0.0)]),
        pill("ad_banner_play", "PLAY", GREEN, (1, 0.5), (110, 52), (-70, 0), 26, button=False)])
    root = {"id": "banner", "name": "Banner",
            "components": [{"type": "Canvas", "fields": {"sort_order": 900}}],
            "children": [strip]}
    return {"object": root}


def main():
    os.makedirs(os.path.join(ROOT, "sprites", "ads"), exist_ok=True)
    for name, make in ARTS:
        write_png(os.path.join(ROOT, "sprites", "ads", name), ART, ART, render(ART, ART, make()))
    write("prefabs/ads/HouseAd.json", house_ad())
    write("prefabs/ads/Banner.json", banner())


if __name__ == "__main__":
    main()
