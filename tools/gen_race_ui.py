#!/usr/bin/env python3
"""Writes the race screens (assets/prefabs/ui/RaceUi.json) and the splash and loading scenes.

The race canvas holds the start screen (level caption, name field, racer cards, Play), the
in-race panel (progress marks, name, mass bar, speed boost with its cooldown bar), the joystick,
the win panel with its coin icons and the unlock popup, and the lose panel. Layout is in canvas
units of a 540 x 960 portrait screen, y up. Python 3 standard library only; output committed.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

WHITE = [1, 1, 1, 1]
INK = [0.13, 0.14, 0.2, 1]
SHADE = [0.05, 0.06, 0.12, 0.55]
CARD = [1, 1, 1, 1]
GREEN = [0.22, 0.74, 0.35, 1]
ORANGE = [0.98, 0.55, 0.15, 1]
BLUE = [0.2, 0.45, 0.9, 1]
RED = [0.88, 0.22, 0.22, 1]
GOLD = [1.0, 0.8, 0.15, 1]
GREY = [0.8, 0.82, 0.86, 1]
TRACK = [0.2, 0.22, 0.3, 0.6]

# The point under the hero's root (its capsule's centre) that its name and mass bar hang from:
# its feet. The camera looks on from behind and above, so the block the hero pushes stands above
# it on the screen and the tag, hanging below, never covers it.
HERO_TAG_POINT = [0.0, -1.0, 0.0]

NAMES = ["Mira", "Tomek", "Aiko", "Bruno", "Leila", "Oskar", "Nia", "Rafa", "Juno", "Kai",
         "Sven", "Zuri"]


def rect(anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), anchor_max=None, pivot=(0.5, 0.5)):
    f = {"anchor_min": list(anchor), "anchor_max": list(anchor_max or anchor),
         "pivot": list(pivot), "size_delta": list(size)}
    return {"type": "RectLayout", "fields": f}, [pos[0], pos[1], 0]


def obj(oid, name, anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), anchor_max=None,
        comps=(), children=(), active=True, pivot=(0.5, 0.5)):
    layout, position = rect(anchor, size, pos, anchor_max, pivot)
    o = {"id": oid, "name": name, "position": position, "components": [layout] + list(comps)}
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(color, rounded=True, radius=24, fill=None, raycast=True, sprite=None):
    f = {"color": color, "rounded": rounded, "corner_radius": radius, "raycast_target": raycast}
    if fill is not None:
        f.update({"fill_method": 1, "fill_origin": 0, "fill_amount": fill})
    if sprite:
        f.update({"sprite": sprite, "rounded": False, "preserve_aspect": True})
    return {"type": "Image", "fields": f}


def text(s, size=32, color=WHITE, outline=0.0, align=4):
    f = {"text": s, "font_size": size, "color": color, "alignment": align}
    if outline:
        f.update({"outline_width": outline, "outline_color": [0, 0, 0, 0.6]})
    return {"type": "Text", "fields": f}


def pop(start=0.6, duration=0.25, delay=0.0):
    return {"type": "PanelPop", "fields": {"start_scale": start, "duration": duration,
                                           "delay": delay}}


def call(method, arg=None, target="race_ui", component="UiManager2"):
    c = {"target": {"ref": target, "component": component}, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(oid, label, color, anchor, size, pos, calls, active=True, font=44, popin=True):
    comps = [image(color, radius=size[1] / 2),
             {"type": "Button", "fields": {"on_click": calls}}]
    if popin:
        comps.append(pop(0.7, 0.22))
    return obj(oid, oid, anchor, size, pos, comps=comps, active=active, children=[
        obj(oid + "_label", "Label", size=size, comps=[text(label, font, WHITE, 2.0)])])


def label(oid, s, anchor, size, pos, font=32, color=WHITE, outline=2.0, align=4):
    return obj(oid, oid, anchor, size, pos, comps=[text(s, font, color, outline, align)])


def panel(oid, color, anchor, size, pos, children=(), active=True, comps=(), radius=28):
    return obj(oid, oid, anchor, size, pos, comps=[image(color, radius=radius)] + list(comps),
               children=children, active=active)


def racer_card(oid, y, color, name_id=None, active=False, picture=None, name="RACER"):
    name = obj(name_id or oid + "_name", "Name", (0.5, 0.5), (250, 56), (-10, 0),
               comps=[text(name, 34, INK, 0.0, 3)])
    flag = obj(oid + "_flag", "Flag", (0.5, 0.5), (84, 56), (150, 0),
               comps=[image(WHITE, sprite=picture, raycast=False) if picture
                      else image(GREY, radius=8)])
    chip = obj(oid + "_chip", "Colour", (0.5, 0.5), (26, 56), (-170, 0),
               comps=[image(color, radius=12)])
    # Child 0 carries the name, child 1 the flag (the reveal writes into both).
    return obj(oid, oid, (0.5, 1.0), (400, 66), (0, y), active=active,
               comps=[image(CARD, radius=20), pop(0.8, 0.18)], children=[name, flag, chip])


def race_ui():
    coin_corner = panel("coin_corner", SHADE, (1, 1), (170, 64), (-100, -50), radius=32, children=[
        obj("coin_corner_icon", "Coin", (0, 0.5), (44, 44), (34, 0), comps=[image(WHITE, sprite="sprites/coin.png", raycast=False)]),
        label("coincorner", "0", (0.5, 0.5), (110, 56), (22, 0), 36)])

    marks = []
    for i in range(3):
        x = -110 + i * 110
        marks.append(obj("mark_%d" % i, "Mark%d" % i, (0.5, 0.5), (100, 22), (x, 0),
                         comps=[image(GOLD, radius=11), pop(0.3, 0.2)], active=False))
    track = [obj("mark_track_%d" % i, "Track%d" % i, (0.5, 0.5), (100, 22), (-110 + i * 110, 0),
                 comps=[image(TRACK, radius=11)]) for i in range(3)]
    progress = obj("progres_bar_3", "ProgressBar", (0.5, 1), (480, 80), (0, -140), children=[
        panel("from_disc", ORANGE, (0.5, 0.5), (64, 64), (-205, 0), radius=32,
              children=[label("from", "1", (0.5, 0.5), (64, 64), (0, 0), 34)]),
        *track, *marks,
        panel("to_disc", GREY, (0.5, 0.5), (64, 64), (205, 0), radius=32,
              children=[label("to", "2", (0.5, 0.5), (64, 64), (0, 0), 34, INK, 0.0)])],
        active=False)

    name_field = obj("name_field", "NameField", (0.5, 0.5), (400, 84), (0, 40), comps=[
        image(CARD, radius=42),
        {"type": "InputField", "fields": {"placeholder": "YOUR NAME", "character_limit": 12,
                                          "text_label": {"ref": "name_text"},
                                          "placeholder_label": {"ref": "name_placeholder"}}}],
        children=[
            obj("name_text", "Text", (0.5, 0.5), (360, 70), (0, 0), comps=[text("", 38, INK)]),
            obj("name_placeholder", "Placeholder", (0.5, 0.5), (360, 70), (0, 0),
                comps=[text("YOUR NAME", 34, [0.55, 0.57, 0.62, 1])])])
    # The hero's card keeps this text when the name is left empty: "YOU", as over the hero.
    # The four cards stand between the name field and the shop button, clear of both.
    cards = [racer_card("my_player", -530, RED, name_id="my_player_name",
                        picture="sprites/unlock/hero_0.png", name="YOU")]
    for i, c in enumerate([BLUE, GOLD, GREEN]):
        cards.append(racer_card("ai_card_%d" % i, -604 - 74 * i, c))
    start_game = obj("start_game", "StartScreen", (0, 0), (0, 0), anchor_max=(1, 1), children=[
        name_field,  # first child: the name field, whose first child is its text label
        label("level_nbr", "LEVEL 1", (0.5, 1), (500, 110), (0, -260), 84, WHITE, 4.0),
        label("name_hint", "TYPE YOUR NAME", (0.5, 0.5), (400, 40), (0, 110), 28, WHITE, 2.0),
        *cards,
        # Both stand clear of the ad banner along the bottom edge (81 units high).
        button("btn_play", "PLAY", GREEN, (0.5, 0), (340, 120), (0, 235),
               [call("BTN_Play", {"ref": "btn_play"})], font=56),
        button("btn_skin", "SHOP", BLUE, (0, 0), (150, 76), (100, 128), [call("btn_skin")],
               font=32)],
        active=False)

    # The bar over the name, both kept under the hero's feet wherever it runs across the view;
    # the box's top edge hangs from the followed point.
    # Neither takes presses: the tag can pass over the joystick's area as the hero runs.
    mass_bar = obj("mass_bar", "MassBar", (0.5, 0), (280, 30), (0, 73), comps=[
        image(TRACK, radius=15, raycast=False)], children=[
        obj("bar_filled", "BarFilled", (0.5, 0.5), (280, 30), (0, 0),
            comps=[image(RED, radius=15, fill=0.0, raycast=False)])])
    hero_tag = obj("hero_tag", "HeroTag", (0.5, 0.5), (280, 90), (0, 0), comps=[
        {"type": "ScreenFollow", "fields": {"target_tag": "Player",
                                            "world_offset": HERO_TAG_POINT}}], children=[
        label("player_name", "YOU", (0.5, 0), (280, 50), (0, 25), 34, WHITE, 3.0),
        mass_bar], pivot=(0.5, 1.0))
    boost = obj("tang_speed_btn", "SpeedBoost", (1, 0), (150, 150), (-100, 330), comps=[
        image(ORANGE, radius=75), {"type": "Button", "fields": {"on_click": [call("PressTangSpeed")]}},
        pop(0.7, 0.22)], children=[
        label("tang_speed_label", "BOOST", (0.5, 0.5), (150, 50), (0, 12), 30),
        label("tang_speed_video", "VIDEO", (0.5, 0.5), (150, 30), (0, -26), 20),
        obj("hp_tang_back", "CooldownTrack", (0.5, 0), (120, 16), (0, -14),
            comps=[image(TRACK, radius=8, raycast=False)]),
        obj("hp_tang_speed", "Cooldown", (0.5, 0), (120, 16), (0, -14),
            comps=[image(GOLD, radius=8, fill=1.0, raycast=False)])])
    def pause_call(method):
        return call(method, target="race_ui", component="PauseMenu")
    # The pause menu covers everything, the joystick included; the pause button stays on top of
    # it, so a second press carries on as Resume does. Both are the canvas's last children.
    # No pop-in tween: tweens stand still while the game is paused.
    pause_card = panel("pause_card", CARD, (0.5, 0.5), (420, 560), (0, 0), radius=40, children=[
        label("pause_title", "PAUSED", (0.5, 1), (380, 90), (0, -60), 60, BLUE, 3.0),
        button("btn_resume", "RESUME", GREEN, (0.5, 1), (320, 90), (0, -170),
               [pause_call("PressResume")], font=44, popin=False),
        button("btn_sound", "SOUND ON", BLUE, (0.5, 1), (320, 80), (0, -275),
               [pause_call("PressSound")], font=36, popin=False),
        button("btn_music", "MUSIC ON", BLUE, (0.5, 1), (320, 80), (0, -370),
               [pause_call("PressMusic")], font=36, popin=False),
        button("btn_home", "START SCREEN", ORANGE, (0.5, 1), (320, 80), (0, -465),
               [pause_call("PressHome")], font=34, popin=False)])
    pause_menu = obj("pause_menu", "PauseMenu", (0, 0), (0, 0), anchor_max=(1, 1),
                     comps=[image(SHADE, rounded=False)], children=[pause_card], active=False)
    pause_btn = button("btn_pause", "II", SHADE, (0, 1), (84, 84), (62, -50),
                       [pause_call("PressPause")], font=40, popin=False)
    pause_btn["active"] = False
    ingame = obj("ingame_panel", "InGame", (0, 0), (0, 0), anchor_max=(1, 1), children=[
        hero_tag, boost], active=False)

    joystick = obj("joystick", "Joystick", (0, 0), (0, 0), anchor_max=(1, 0.55), comps=[
        image([1, 1, 1, 0.0], rounded=False),
        {"type": "Joystick", "fields": {"ring": {"ref": "joystick_ring"},
                                        "knob": {"ref": "joystick_knob"}, "dead_zone": 0.05}}],
        children=[obj("joystick_ring", "Ring", (0.5, 0.3), (220, 220), (0, 0),
                      comps=[image([1, 1, 1, 0.6], sprite="sprites/joystick_ring.png", raycast=False)], children=[
                          obj("joystick_knob", "Knob", (0.5, 0.5), (96, 96), (0, 0),
                              comps=[image([1, 1, 1, 0.9], sprite="sprites/circle.png", raycast=False)])])],
        active=False)

    coins = []
    for i in range(5):
        coins.append(obj("coin_%d" % i, "Coin%d" % i, (0.5, 0.5), (64, 64), (-140 + 70 * i, 50),
                         comps=[image(WHITE, sprite="sprites/coin.png", raycast=False),
                                pop(0.0, 0.3)], active=False))
    win_card = panel("win_card", CARD, (0.5, 0.5), (460, 600), (0, -100), radius=40,
                     comps=[pop(0.6, 0.28)], children=[
        label("win_title", "YOU WIN!", (0.5, 1), (420, 100), (0, -70), 72, GOLD, 4.0),
        panel("win_balance", SHADE, (0.5, 1), (220, 64), (0, -170), radius=32, children=[
            obj("win_balance_icon", "Coin", (0, 0.5), (44, 44), (36, 0), comps=[image(WHITE, sprite="sprites/coin.png", raycast=False)]),
            label("win_coin_text", "0", (0.5, 0.5), (150, 56), (20, 0), 36)]),
        *coins,
        button("btn_x3coin", "+40 VIDEO", ORANGE, (0.5, 0), (300, 84), (0, 200),
               [call("Press_X3Coin_VideoAds", target="win_panel", component="WinPanel")], font=34),
        button("btn_next", "NEXT", GREEN, (0.5, 0), (320, 110), (0, 75), [call("BTN_Next")],
               active=False, font=52)])
    win_panel = obj("win_panel", "WinPanel", (0, 0), (0, 0), anchor_max=(1, 1), comps=[
        image(SHADE, rounded=False),
        {"type": "WinPanel", "fields": {"coincornerTxt": {"ref": "win_coin_text"},
                                        "coinsAnim": [{"ref": "coin_%d" % i} for i in range(5)],
                                        "nextBTN": {"ref": "btn_next"},
                                        "X3Coin_Btn": {"ref": "btn_x3coin"}}}],
        children=[win_card], active=False)

    heroes = ["sprites/unlock/hero_%d.png" % i for i in range(10)]
    unlock = obj("unlock_panel", "UnlockPopup", (0, 0), (0, 0), anchor_max=(1, 1), comps=[
        image([0, 0, 0, 0.0], rounded=False, raycast=False),
        {"type": "UnlockPlayerControl", "fields": {"listImgPlayer": heroes,
                                                   "PlayerUnlock_Img": {"ref": "unlock_img"}}}],
        children=[panel("unlock_card", CARD, (0.5, 1), (400, 230), (0, -135), radius=36,
                        comps=[pop(0.5, 0.3, 0.1)], children=[
            label("unlock_title", "NEW HERO!", (0.5, 1), (360, 56), (0, -36), 40, ORANGE, 2.5),
            obj("unlock_img", "HeroPicture", (0.5, 0.5), (140, 140), (-100, -22),
                comps=[image(WHITE, sprite=heroes[1], raycast=False)]),
            label("unlock_hint", "IN THE SHOP", (0.5, 0.5), (180, 40), (80, 18), 22, INK, 0.0),
            button("btn_close", "OK", BLUE, (0.5, 0.5), (130, 64), (80, -45),
                   [call("PressClose", target="unlock_panel", component="UnlockPlayerControl")],
                   font=32)])],
        active=False)

    lose_card = panel("lose_card", CARD, (0.5, 0.5), (460, 420), (0, 20), radius=40,
                      comps=[pop(0.6, 0.28)], children=[
        label("lose_title", "YOU LOSE", (0.5, 1), (420, 100), (0, -90), 72, RED, 4.0),
        label("lose_hint", "TRY AGAIN!", (0.5, 0.5), (400, 50), (0, 10), 36, INK, 0.0),
        button("btn_retry", "RETRY", ORANGE, (0.5, 0), (320, 110), (0, 80), [call("BTN_Retry")],
               font=52)])
    lose_panel = obj("lose_panel", "LosePanel", (0, 0), (0, 0), anchor_max=(1, 1),
                     comps=[image(SHADE, rounded=False)], children=[lose_card], active=False)

    details = [{"name": n, "flag": "sprites/flags/flag_%02d.png" % i} for i, n in enumerate(NAMES)]
    manager = {"type": "UiManager2", "fields": {
        "from": {"ref": "from"}, "to": {"ref": "to"}, "level_nbr": {"ref": "level_nbr"},
        "coincorner": {"ref": "coincorner"}, "input": {"ref": "name_field"},
        "player_name": {"ref": "player_name"}, "start_game": {"ref": "start_game"},
        "MyPlayer_name": {"ref": "my_player_name"}, "MyPlayer": {"ref": "my_player"},
        "Unlock_Player_Panel": {"ref": "unlock_panel"}, "win_panel": {"ref": "win_panel"},
        "lose_panel": {"ref": "lose_panel"}, "ingame_panel": {"ref": "ingame_panel"},
        "joystick": {"ref": "joystick"},
        "progress_levels_3": [{"ref": "mark_%d" % i} for i in range(3)],
        "progres_bar_3": {"ref": "progres_bar_3"},
        "ai_players_UI": [{"ref": "ai_card_%d" % i} for i in range(3)],
        "players_Details": details,
        "HPTangSpeed": {"ref": "hp_tang_speed"}, "TangSpeed_Btn": {"ref": "tang_speed_btn"}}}
    root = {"id": "race_ui", "name": "RaceUi",
            "components": [{"type": "Canvas", "fields": {"sort_order": 10}}, manager,
                           {"type": "PauseMenu", "fields": {
                               "menu_panel": {"ref": "pause_menu"},
                               "pause_button": {"ref": "btn_pause"},
                               "ingame_panel": {"ref": "ingame_panel"},
                               "sound_label": {"ref": "btn_sound_label"},
                               "music_label": {"ref": "btn_music_label"}}}],
            # The in-race panel lies over the joystick's area, so its boost button takes presses.
            "children": [coin_corner, progress, joystick, ingame, start_game, win_panel, unlock,
                         lose_panel, pause_menu, pause_btn]}
    return {"object": root}


def splash():
    canvas = {"id": "splash_canvas", "name": "SplashCanvas",
              "components": [{"type": "Canvas"}], "children": [
        obj("splash_back", "Background", (0, 0), (0, 0), anchor_max=(1, 1),
            comps=[image([0.98, 0.55, 0.2, 1], rounded=False)]),
        panel("splash_badge", CARD, (0.5, 0.5), (420, 200), (0, 80), radius=48,
              comps=[pop(0.5, 0.4)], children=[
            label("splash_title", "KESTROVAN", (0.5, 0.5), (400, 90), (0, 20), 56, RED, 0.0),
            label("splash_sub", "MUSCLE RACE", (0.5, 0.5), (400, 40), (0, -48), 30, INK, 0.0)]),
        obj("splash_dots", "Racers", (0.5, 0.5), (300, 40), (0, -120), children=[
            obj("splash_dot_%d" % i, "Dot", (0.5, 0.5), (40, 40), (-105 + 70 * i, 0),
                comps=[image(c, radius=20), pop(0.0, 0.25, 0.3 + 0.15 * i)])
            for i, c in enumerate([RED, BLUE, GOLD, GREEN])])]}
    return {"objects": [
        {"id": "game_manager", "name": "GameManager", "components": [{"type": "GameManager"}]},
        {"id": "sound_manager", "prefab": "prefabs/audio/SoundManager.json"},
        {"id": "ads_controller", "name": "GoogleAdsController",
         "components": [{"type": "GoogleAdsController"}]},
        {"id": "splash", "name": "Splash", "components": [{"type": "SplashControl"}]},
        {"id": "firebase", "name": "FirebaseControl", "components": [{"type": "FirebaseControl"}]},
        {"id": "notification_manager", "name": "NotificationManager",
         "components": [{"type": "NotificationManager"}]},
        canvas]}


def loading():
    canvas = {"id": "loading_canvas", "name": "LoadingCanvas",
              "components": [{"type": "Canvas"}], "children": [
        obj("loading_back", "Background", (0, 0), (0, 0), anchor_max=(1, 1),
            comps=[image([0.2, 0.45, 0.9, 1], rounded=False)]),
        label("loading_label", "LOADING...", (0.5, 0.5), (480, 90), (0, 40), 60, WHITE, 3.0),
        obj("loading_dots", "Racers", (0.5, 0.5), (300, 40), (0, -60), children=[
            obj("loading_dot_%d" % i, "Dot", (0.5, 0.5), (36, 36), (-105 + 70 * i, 0),
                comps=[image(c, radius=18), pop(0.0, 0.3, 0.2 * i)])
            for i, c in enumerate([RED, WHITE, GOLD, GREEN])])]}
    return {"objects": [
        {"id": "game_manager", "name": "GameManager", "components": [{"type": "GameManager"}]},
        {"id": "sound_manager", "prefab": "prefabs/audio/SoundManager.json"},
        {"id": "loading", "name": "Loading", "components": [{"type": "LoadingControl"}]},
        canvas]}


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    write("prefabs/ui/RaceUi.json", race_ui())
    write("scenes/Splash.json", splash())
    write("scenes/Loading.json", loading())


if __name__ == "__main__":
    main()
