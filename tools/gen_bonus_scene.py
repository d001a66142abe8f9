#!/usr/bin/env python3
"""Writes the music bonus level "LevelBonus" and the templates it places.

Output (committed; the game never runs this script):
  assets/scenes/LevelBonus.json          the level: track, runner, camera, song, screens
  assets/prefabs/bonus/Note.json         a note: a breakable box tagged "Note", fragments, coin
  assets/prefabs/bonus/Obstacle.json     an obstacle: a trigger tagged "Obstacle"
  assets/prefabs/bonus/Line.json         a track line: a "LineUpdateNote" trigger, coloured parts
  assets/materials/bonus/*.json          track, note, obstacle and line colours

Run from anywhere: python3 tools/gen_bonus_scene.py.

Scale. The runner stays within x -0.6..0.6, so the track is small: four lanes 0.3 apart
(anchors at x -0.45, -0.15, 0.15, 0.45) on a track 1.4 wide, a runner 0.36 tall running at 2
units a second, lines 2.0 apart. The camera rides 1.6 behind and 1.05 above the runner and sees
about 8 units of track: 4 s of running, so every note and obstacle is on screen well before it
is reached.

Contacts. Our physics reports nothing between a kinematic body and a static one, so the
runner is a kinematic body and everything it meets (note boxes, obstacles, line markers) is a
static trigger; the runner's behaviour handles trigger entries and stays as its contacts.
Boxes and obstacles are 0.18 wide and the runner's box 0.1, so the runner meets what
stands in its own lane and passes what stands in the next one (0.3 away) with 0.16 to spare; a runner on the centre line, between two lanes, meets nothing.
"""

from gen_race_scene import comp, obj, ref, write_json
from gen_race_ui import (BLUE, CARD, GOLD, GREEN, INK, ORANGE, RED, SHADE, TRACK, WHITE,
                         image as race_image, pop, text)

LANES_X = [-0.45, -0.15, 0.15, 0.45]
TRACK_HALF_WIDTH = 0.7
TRACK_LENGTH = 420.0  # well past the longest song at 2 units a second; the runner runs on
TRACK_START = -6.0
RUNNER_START_Z = -1.0
RUNNER_SPEED = 2.0
RUNNER_HEIGHT = 0.36
RUNNER_HALF_WIDTH = 0.05
BOX_SIZE = 0.18
OBSTACLE_SIZE = (0.18, 0.26, 0.14)
FRAGMENT_MASS = 4.0  # the fragment force (400, 600, 600) for one 0.02 s step: about 2-3 units/s

MESH_BOX = "meshes/box.json"
MESH_SPHERE = "meshes/sphere.json"
MESH_CYLINDER = "meshes/cylinder.json"
MESH_CONE = "meshes/cone.json"
HERO_MESH = "prefabs/hero/meshes/%s.json"
HERO_MAT = "prefabs/hero/materials/%s.json"

LINE_COLOURS = ["#ff4f5e", "#ff9f1c", "#ffd93d", "#4cd964", "#2ec4f1", "#a66cff", "#ff6fb5"]

MATERIALS = {
    "grass": {"color": "#8bd96a"},
    "track_a": {"color": "#f3ecff"},
    "track_b": {"color": "#e4d9ff"},
    "lane_mark": {"color": "#ffffff", "cast_shadows": False},
    "kerb_red": {"color": "#ff5a5f"},
    "note_box": {"color": "#ffb020"},
    "note_fragment": {"color": "#ff8c1a"},
    "coin": {"color": "#ffd23f"},
    "obstacle_base": {"color": "#d7263d"},
    "obstacle_spike": {"color": "#f4f4f8"},
    "tree_trunk": {"color": "#a0693a"},
    "tree_top": {"color": "#3fbf6a"},
    "tree_top_light": {"color": "#79d96b"},
}
for i, c in enumerate(LINE_COLOURS):
    MATERIALS["line_%d" % i] = {"color": c}

PURPLE = [0.55, 0.35, 0.95, 1]

GREETINGS = ["GREAT!", "AWESOME!", "SUPER!", "FANTASTIC!", "AMAZING!", "ON FIRE!", "ROCK STAR!",
             "UNSTOPPABLE!"]
VISUALISER_BARS = 24


def mat(name):
    return "materials/bonus/%s.json" % name


# 3D objects.

def renderer(mesh, material, shadows=True):
    fields = {"mesh": mesh, "materials": [material if "/" in material else mat(material)]}
    if not shadows:
        fields["cast_shadows"] = False
    return comp("MeshRenderer", **fields)


def note_prefab():
    """Root "Note" (what the runner's hit removes) > box tagged "Note" > fragments and coin."""
    h = BOX_SIZE
    pieces = []
    q = h / 4
    for i, (dx, dy, dz) in enumerate([(-q, -q, -q), (q, -q, q), (-q, q, q), (q, q, -q)]):
        # Positions and sizes in the box's own (scaled) space: a quarter of the box each.
        pieces.append(obj("fragment%d" % i, "Fragment%d" % i, position=(dx / h, dy / h, dz / h),
                          scale=(0.45, 0.45, 0.45), active=False, components=[
                              renderer(MESH_BOX, "note_fragment"),
                              comp("BoxCollider"),
                              comp("Rigidbody", mass=FRAGMENT_MASS, angular_drag=0.5)]))
    coin = obj("coin", "AddCoin", position=(0, 1.6, 0), rotation=(90, 0, 0),
               scale=(0.8, 0.06, 0.8), active=False,
               components=[renderer(MESH_CYLINDER, "coin", shadows=False)])
    box = obj("box", "NoteBox", position=(0, h / 2 + 0.01, 0), scale=(h, h, h), tag="Note",
              components=[
                  renderer(MESH_BOX, "note_box"),
                  comp("BoxCollider", is_trigger=True),
                  comp("BoxControl", listManhVo=[ref(p["id"]) for p in pieces],
                       ObjectAddCoin=ref("coin")),
              ], children=pieces + [coin])
    return {"object": obj("note", "Note", children=[box])}


def obstacle_prefab():
    w, hgt, d = OBSTACLE_SIZE
    spikes = []
    for i, x in enumerate((-0.3, 0.0, 0.3)):
        spikes.append(obj("spike%d" % i, "Spike%d" % i, position=(x * w, hgt * 0.55, 0),
                          scale=(0.07, hgt * 0.45, 0.07),
                          components=[renderer(MESH_CONE, "obstacle_spike")]))
    base = obj("base", "Base", position=(0, hgt * 0.2, 0), scale=(w, hgt * 0.4, d),
               components=[renderer(MESH_BOX, "obstacle_base")])
    return {"object": obj("obstacle", "Obstacle", tag="Obstacle", components=[
        comp("BoxCollider", is_trigger=True, size=[w, hgt, d], center=[0, hgt / 2, 0])],
        children=[base] + spikes)}


def line_prefab():
    """A marker across the track: its direct children take the line colour."""
    width = 2 * TRACK_HALF_WIDTH
    parts = [
        obj("stripe", "Stripe", position=(0, 0.004, 0), scale=(width - 0.04, 0.008, 0.06),
            components=[renderer(MESH_BOX, "line_0", shadows=False)]),
        obj("post_l", "PostLeft", position=(-TRACK_HALF_WIDTH - 0.06, 0.12, 0),
            scale=(0.06, 0.12, 0.06), components=[renderer(MESH_CYLINDER, "line_0")]),
        obj("post_r", "PostRight", position=(TRACK_HALF_WIDTH + 0.06, 0.12, 0),
            scale=(0.06, 0.12, 0.06), components=[renderer(MESH_CYLINDER, "line_0")]),
    ]
    return {"object": obj("line", "Line", tag="LineUpdateNote", components=[
        comp("BoxCollider", is_trigger=True, size=[width, 0.6, 0.06], center=[0, 0.3, 0])],
        children=parts)}


def track():
    out = []
    length = TRACK_LENGTH - TRACK_START
    mid = TRACK_START + length / 2
    out.append(obj("grass", "Grass", position=(0, -0.06, mid), scale=(30, 0.1, length + 60),
                   components=[renderer(MESH_BOX, "grass", shadows=False)]))
    for lane, x in enumerate(LANES_X):
        out.append(obj("lane%d" % lane, "Lane%d" % lane, position=(x, -0.02, mid),
                       scale=(0.3, 0.04, length),
                       components=[renderer(MESH_BOX, "track_a" if lane % 2 == 0 else "track_b",
                                            shadows=False)]))
    for i, x in enumerate((-0.3, 0.0, 0.3)):
        out.append(obj("lane_mark%d" % i, "LaneMark", position=(x, 0.001, mid),
                       scale=(0.012, 0.002, length),
                       components=[renderer(MESH_BOX, "lane_mark", shadows=False)]))
    # Kerbs along both edges.
    for side, x in (("l", -TRACK_HALF_WIDTH - 0.03), ("r", TRACK_HALF_WIDTH + 0.03)):
        out.append(obj("kerb_%s" % side, "Kerb", position=(x, 0.01, mid),
                       scale=(0.06, 0.04, length),
                       components=[renderer(MESH_BOX, "kerb_red", shadows=False)]))
    # The ground the fragments of a broken box land on.
    out.append(obj("track_floor", "TrackFloor", position=(0, -0.05, mid),
                   scale=(2 * TRACK_HALF_WIDTH, 0.1, length), components=[comp("BoxCollider")]))
    return out


def trees():
    """Low-poly trees along both sides of the track, a few metres apart, for a sense of speed."""
    out = []
    k = 0
    z = TRACK_START
    while z < TRACK_LENGTH:
        for side in (-1, 1):
            x = side * (1.2 + 0.35 * ((k * 7) % 3))
            top = "tree_top" if (k + side) % 2 else "tree_top_light"
            s = round(0.8 + 0.15 * ((k * 5) % 3), 3)
            out.append(obj("tree%d_%d" % (k, side + 1), "Tree", position=(x, 0, z),
                           scale=(s, s, s), children=[
                               obj("tree%d_%d_trunk" % (k, side + 1), "Trunk",
                                   position=(0, 0.15, 0), scale=(0.08, 0.15, 0.08),
                                   components=[renderer(MESH_CYLINDER, "tree_trunk",
                                                        shadows=False)]),
                               obj("tree%d_%d_top" % (k, side + 1), "Top", position=(0, 0.45, 0),
                                   scale=(0.36, 0.5, 0.36),
                                   components=[renderer(MESH_CONE, top, shadows=False)])]))
        k += 1
        z += 4.0
    return out


def runner_puppet():
    """The hero's puppet, 2 units tall in its own space, scaled to the runner's height."""
    s = RUNNER_HEIGHT / 2.0

    def part(pid, name, mesh, material, pos, children=None):
        o = {"id": pid, "name": name, "position": pos,
             "components": [comp("MeshRenderer", mesh=HERO_MESH % mesh,
                                 materials=[HERO_MAT % material])]}
        if children:
            o["children"] = children
        return o

    legs = [part("leg_l", "leg_l", "leg", "hero_dark", [-0.16, 0.72, 0]),
            part("leg_r", "leg_r", "leg", "hero_dark", [0.16, 0.72, 0])]
    head = part("head", "head", "head", "hero_face", [0, 0.82, 0], children=[
        part("eye_l", "eye_l", "eye", "hero_dark", [-0.09, 0.3, 0.22]),
        part("eye_r", "eye_r", "eye", "hero_dark", [0.09, 0.3, 0.22])])
    arms = [part("arm_l", "arm_l", "arm", "hero_face", [-0.42, 0.74, 0]),
            part("arm_r", "arm_r", "arm", "hero_face", [0.42, 0.74, 0])]
    torso = part("body", "torso", "torso", "skin0_red", [0, 0.72, 0], children=[head] + arms)
    return obj("puppet", "Puppet", scale=(s, s, s),
               components=[comp("Animator", controller="anim/Runner.json")],
               children=legs + [torso])


def runner():
    fields = {
        "animator": ref("puppet", "Animator"),
        "Coin_Txt": ref("run_coins", "Text"),
        "LoiChuc_Txt": ref("greeting", "Text"),
        "listLoiChuc": GREETINGS,
        "speed": RUNNER_SPEED,
        "touchSensitivity": 3.5,
        "maxx": 0.6,
        "minx": -0.6,
        "Unlock_Player_Panel": ref("unlock_panel"),
        "LoseGamePanel": ref("lose_panel"),
    }
    return obj("runner", "Runner", position=(0, 0, RUNNER_START_Z), tag="Player", components=[
        comp("Rigidbody", is_kinematic=True, use_gravity=False, freeze_rotation=True),
        comp("BoxCollider", size=[2 * RUNNER_HALF_WIDTH, RUNNER_HEIGHT, 2 * RUNNER_HALF_WIDTH],
             center=[0, RUNNER_HEIGHT / 2, 0]),
        comp("PlayerControl", **fields)], children=[runner_puppet()])


def camera():
    return obj("main_camera", "Main Camera", tag="MainCamera",
               position=(0, 1.05, RUNNER_START_Z - 1.6), rotation=(24, 0, 0), components=[
                   comp("Camera", field_of_view=65.0, near_clip=0.05, far_clip=60.0,
                        sky_top=[0.36, 0.58, 1.0], sky_horizon=[1.0, 0.85, 0.95],
                        sky_bottom=[0.9, 0.8, 1.0], fog=True, fog_start=9.0, fog_end=24.0),
                   comp("BonusCameraFollow", target=ref("runner"))])


# The screens (canvas units of a 540 x 960 portrait screen, y up).

def rect(anchor=(0.5, 0.5), size=(100, 100), anchor_max=None, pivot=(0.5, 0.5)):
    return {"type": "RectLayout", "fields": {"anchor_min": list(anchor),
                                             "anchor_max": list(anchor_max or anchor),
                                             "pivot": list(pivot), "size_delta": list(size)}}


def ui(oid, name, anchor=(0.5, 0.5), size=(100, 100), pos=(0, 0), anchor_max=None,
       comps=(), children=(), active=True, pivot=(0.5, 0.5), scale=None):
    o = {"id": oid, "name": name, "position": [pos[0], pos[1], 0],
         "components": [rect(anchor, size, anchor_max, pivot)] + list(comps)}
    if scale:
        o["scale"] = list(scale)
    if children:
        o["children"] = list(children)
    if not active:
        o["active"] = False
    return o


def image(color, raycast=False, **kw):
    """An Image as the race screens draw it; bonus images let presses through unless asked."""
    return race_image(color, raycast=raycast, **kw)


def call(target, component, method):
    return {"target": ref(target, component), "method": method}


def button(oid, label_text, color, anchor, size, pos, calls, font=44):
    return ui(oid, oid, anchor, size, pos, comps=[
        image(color, radius=size[1] / 2, raycast=True), comp("Button", on_click=calls),
        pop(0.7, 0.22)], children=[
        ui(oid + "_label", "Label", size=size, comps=[text(label_text, font, WHITE, 2.0)])])


def label(oid, s, anchor, size, pos, font=32, color=WHITE, outline=2.0, align=4):
    return ui(oid, oid, anchor, size, pos, comps=[text(s, font, color, outline, align)])


def panel(oid, color, anchor, size, pos, children=(), comps=(), radius=28, active=True):
    return ui(oid, oid, anchor, size, pos, comps=[image(color, radius=radius)] + list(comps),
              children=children, active=active)


def hud():
    coin_corner = panel("coin_corner", SHADE, (1, 1), (170, 64), (-100, -50), radius=32,
                        children=[
        ui("coin_corner_icon", "Coin", (0, 0.5), (44, 44), (34, 0),
           comps=[image(WHITE, sprite="sprites/coin.png")]),
        label("coin_total", "0", (0.5, 0.5), (110, 56), (22, 0), 36)])
    progress = ui("song_progress", "SongProgress", (0.5, 1), (290, 34), (-75, -50), children=[
        ui("song_track", "Track", (0, 0), (0, 0), anchor_max=(1, 1),
           comps=[image(TRACK, radius=17)]),
        ui("song_fill", "Fill", (0, 0), (0, 0), anchor_max=(1, 1),
           comps=[image(PURPLE, radius=17, fill=0.0)]),
        label("song_icon", "\u266a", (0, 0.5), (60, 60), (-28, 0), 44, WHITE, 2.5)])
    run_coins = label("run_coins", "+0", (0.5, 1), (300, 70), (0, -120), 56, GOLD, 3.5)
    greeting = label("greeting", "", (0.5, 0.5), (520, 90), (0, 190), 64, WHITE, 4.0)
    error = label("error_text", "", (0.5, 0), (520, 40), (0, 150), 20, [1, 0.3, 0.3, 1], 1.5)
    bars = []
    span = 500.0
    step = span / VISUALISER_BARS
    hues = [[1.0, 0.35, 0.45, 0.85], [1.0, 0.62, 0.2, 0.85], [1.0, 0.85, 0.25, 0.85],
            [0.35, 0.85, 0.45, 0.85], [0.2, 0.75, 0.95, 0.85], [0.62, 0.45, 1.0, 0.85]]
    for i in range(VISUALISER_BARS):
        x = -span / 2 + step * (i + 0.5)
        bars.append(ui("bar%02d" % i, "Bar%02d" % i, (0.5, 0), (step * 1.6, 80), (x, 0),
                       pivot=(0.5, 0), scale=(0.5, 0.05, 1),
                       comps=[image(hues[i * len(hues) // VISUALISER_BARS], radius=6)]))
    visualiser = ui("visualiser", "Visualiser", (0.5, 0), (span, 120), (0, 14), pivot=(0.5, 0),
                    children=bars)
    return [visualiser, progress, coin_corner, run_coins, greeting, error]


def touch_to_start():
    return ui("touch_to_start", "TouchToStart", (0, 0), (0, 0), anchor_max=(1, 1), comps=[
        image([0.08, 0.05, 0.2, 0.45], rounded=False, raycast=True),
        comp("Button", on_click=[call("game_controller", "GameController",
                                      "PressTouchToStart")]),
        comp("BonusSongChoice", musicAudio=ref("song", "AudioSource"),
             SongName_Txt=ref("song_name", "Text"),
             NextSong_Btn=ref("btn_next_song", "Button"))], children=[
        label("tap_title", "TAP TO START", (0.5, 0.5), (520, 100), (0, 120), 64, WHITE, 4.0),
        label("tap_hint", "DRAG LEFT AND RIGHT TO STEER", (0.5, 0.5), (520, 40), (0, 50), 24,
              WHITE, 2.0),
        label("tap_hint2", "BREAK THE BOXES, DODGE THE SPIKES", (0.5, 0.5), (520, 40), (0, 15),
              24, GOLD, 2.0),
        panel("song_card", CARD, (0.5, 0), (440, 170), (0, 230), radius=32, comps=[pop(0.8, 0.2)],
              children=[
            label("song_caption", "NOW PLAYING", (0.5, 1), (400, 40), (0, -30), 24, PURPLE, 0.0),
            label("song_name", "KESTROVAN RUN", (0.5, 1), (340, 50), (20, -72), 30, INK, 0.0),
            ui("song_note", "SongGlyph", (0, 1), (50, 50), (40, -72),
               comps=[text("\u266b", 40, PURPLE)]),
            button("btn_next_song", "NEXT SONG", BLUE, (0.5, 0), (240, 56), (0, 40),
                   [call("touch_to_start", "BonusSongChoice", "PressNextSong")], 26)])])


def result_panel(oid, title, title_colour, buttons, card_h):
    card = panel(oid + "_card", CARD, (0.5, 0.5), (460, card_h), (0, -60), radius=40,
                 comps=[pop(0.6, 0.28)], children=[
        label(oid + "_title", title, (0.5, 1), (440, 100), (0, -70), 46, title_colour, 4.0),
        label(oid + "_caption", "COINS EARNED", (0.5, 1), (400, 40), (0, -150), 26, INK, 0.0),
        panel(oid + "_coins_back", SHADE, (0.5, 1), (220, 70), (0, -210), radius=35, children=[
            ui(oid + "_coin_icon", "Coin", (0, 0.5), (48, 48), (38, 0),
               comps=[image(WHITE, sprite="sprites/coin.png")]),
            label(oid + "_coins", "0", (0.5, 0.5), (150, 60), (20, 0), 40)])] + buttons)
    return ui(oid, oid, (0, 0), (0, 0), anchor_max=(1, 1), active=False, comps=[
        image(SHADE, rounded=False, raycast=True),
        comp("GameResultControl", Coin_Txt=ref(oid + "_coins", "Text"),
             player=ref("runner", "PlayerControl"))], children=[card])


def unlock_popup():
    heroes = ["sprites/unlock/hero_%d.png" % i for i in range(10)]
    return ui("unlock_panel", "UnlockPopup", (0, 0), (0, 0), anchor_max=(1, 1), active=False,
              comps=[image([0, 0, 0, 0.0], rounded=False),
                     comp("UnlockPlayerControl", listImgPlayer=heroes,
                          PlayerUnlock_Img=ref("unlock_img", "Image"))], children=[
        panel("unlock_card", CARD, (0.5, 1), (400, 200), (0, -120), radius=36,
              comps=[pop(0.5, 0.3, 0.1)], children=[
            label("unlock_title", "NEW HERO!", (0.5, 1), (360, 56), (0, -34), 40, ORANGE, 2.5),
            ui("unlock_img", "HeroPicture", (0.5, 0.5), (120, 120), (-100, -18),
               comps=[image(WHITE, sprite=heroes[1])]),
            label("unlock_hint", "IN THE SHOP", (0.5, 0.5), (180, 40), (80, 10), 22, INK, 0.0),
            button("btn_unlock_close", "OK", BLUE, (0.5, 0.5), (120, 56), (80, -44),
                   [call("unlock_panel", "UnlockPlayerControl", "PressClose")], 30)])])


def canvas():
    win = result_panel("win_panel", "SONG COMPLETE!", GOLD, [
        button("btn_bonus_next", "NEXT", GREEN, (0.5, 0), (320, 110), (0, 60),
               [call("win_panel", "GameResultControl", "PressNext")], 52)], 440)
    lose = result_panel("lose_panel", "OUCH!", RED, [
        button("btn_bonus_lose_next", "NEXT", GREEN, (0.5, 0), (300, 100), (0, 150),
               [call("lose_panel", "GameResultControl", "PressNext")], 48),
        button("btn_bonus_retry", "PLAY AGAIN", ORANGE, (0.5, 0), (300, 84), (0, 45),
               [call("game_controller", "GameController", "PressDemo")], 34)], 600)
    return {"id": "bonus_ui", "name": "BonusUi", "components": [comp("Canvas", sort_order=10)],
            "children": hud() + [touch_to_start(), win, lose, unlock_popup()]}


def scene():
    objects = [
        {"id": "game_manager", "name": "GameManager", "components": [comp("GameManager")]},
        obj("game_controller", "GameController",
            components=[comp("GameController", TouchToStart=ref("touch_to_start"))]),
        obj("sun", "Directional Light", position=(0, 10, 0), rotation=(55, -25, 0),
            components=[comp("Light", intensity=1.1, shadows=True, shadow_distance=12.0)]),
        camera(),
    ]
    objects += track()
    objects += trees()
    anchors = [obj("lane_anchor%d" % i, "LaneAnchor%d" % i, position=(x, 0, 0))
               for i, x in enumerate(LANES_X)]
    objects.append(obj("lane_anchors", "LaneAnchors", children=anchors))
    objects.append(obj("song", "Song", components=[
        comp("AudioSource", clip="audio/bonus_song.ogg", volume=0.9, loop=False,
             play_on_awake=False)]))
    objects.append(runner())
    objects.append(obj("control_music", "ControlMusic", components=[comp(
        "ControlMusic",
        ObjectNote={"prefab": "prefabs/bonus/Note.json"},
        ObjectObstacle={"prefab": "prefabs/bonus/Obstacle.json"},
        ObjectLine={"prefab": "prefabs/bonus/Line.json"},
        listLineColor=[mat("line_%d" % i) for i in range(len(LINE_COLOURS))],
        HPStatusSong=ref("song_fill", "Image"),
        parentVisuallizer=ref("visualiser"),
        listPosBoxNote=[ref(a["id"]) for a in anchors],
        musicAudio=ref("song", "AudioSource"),
        Unlock_Player_Panel=ref("unlock_panel"),
        WinGamePanel=ref("win_panel"),
        Coin_Txt=ref("coin_total", "Text"),
        Error_Txt=ref("error_text", "Text"))]))
    objects.append(canvas())
    return {"objects": objects}


def main():
    for name, m in MATERIALS.items():
        write_json("materials/bonus/%s.json" % name, m)
    write_json("prefabs/bonus/Note.json", note_prefab())
    write_json("prefabs/bonus/Obstacle.json", obstacle_prefab())
    write_json("prefabs/bonus/Line.json", line_prefab())
    write_json("scenes/LevelBonus.json", scene())


if __name__ == "__main__":
    main()
