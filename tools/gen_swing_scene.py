#!/usr/bin/env python3
"""Writes the race scene "GamePlaySwing": the race scene of gen_race_scene.py with a web swing.

Output (committed; the game never runs this script): assets/scenes/GamePlaySwing.json and the
swing's materials in assets/materials/swing/. gen_race_scene.py calls this script's main() after
writing "GamePlay", so the two scenes never drift apart; it also runs alone.

The levels that open this scene (LoadingControl) start the hero on a ledge behind the start
line, with a gap between the ledge and the ground the opponents start on. Running off the ledge
starts the hero's swing (its PlayerSwing, enabled by the scene through isSwing_Hook); the RELEASE
button lets go; the hero falls under gravity and lands on the far side, or falls into the gap
and tries the level again. The rival "Enemy" waits beside the hero, swings after it and lets go
by itself.

Swing figures, from the swing's rule (the bob leaves its lowest point forward, speeds up toward
MAX_SPEED degrees per second and stops at ANGLE degrees, RADIUS above the ledge):
  the bob's far turn lies RADIUS * sin(ANGLE) = 6.9 ahead of where the hero left the ledge and
  RADIUS * (1 - cos(ANGLE)) = 4 above it; it gets there about 1.9 s after the start.
  Let go there, the hero falls 4 in about 0.3 s (the race's fall rule at speed 7) and runs
  about 2 further: it lands about 8.5 past the edge, on ground that starts GAP = 8 past it.
  Let go before about 45 degrees, it falls short into the gap.
"""

import copy
import os

import gen_race_scene as race
import gen_race_ui as ui

# The ground behind the start line is cut into a ledge and a landing with the gap between.
LEDGE_FROM = -race.START_DEPTH
LEDGE_TO = -12.0
GAP = 8.0
LANDING_FROM = LEDGE_TO + GAP  # -4: the opponents start at -2.5, on the landing
HERO_SPAWN_Z = -16.0
ENEMY_SPAWN = (-5.0, -14.5)
# Where the hero's capsule leaves the ledge (its centre a little past the edge).
TAKE_OFF_Z = LEDGE_TO + 0.5
RADIUS = 8
ANGLE = 60.0
MAX_SPEED = 70.0
FALL_DEPTH = -8.0
ABYSS_Y = -10.0  # the floor of the chasm, seen through the gap (no collider: a fall goes on)
WEB_POINT = (0.0, 0.7, 0.25)  # on the character, a hand raised to the web
HOOK = (-3.25, 1.0 + RADIUS, TAKE_OFF_Z)

MATERIALS = {
    "beam": {"color": "#6b4a2b"},
    "hook": {"color": "#d8dde6"},
    "abyss": {"color": "#1d2b4f", "cast_shadows": False},
    "cliff": {"color": "#8d7b68", "cast_shadows": False},
    "enemy_body": {"color": "#8b3fd1"},
    "enemy_head": {"color": "#a865e8"},
    "enemy_eye": {"color": "#ffffff", "unlit": True},
}

WEB = {"width": 0.09, "color": [0.96, 0.96, 0.92, 1.0]}


def mat(name):
    return "materials/swing/%s.json" % name


def mesh(mesh_path, material, shadows=True):
    fields = {"mesh": mesh_path, "materials": [mat(material)]}
    if not shadows:
        fields["cast_shadows"] = False
    return race.comp("MeshRenderer", **fields)


def ground(oid, z_from, z_to):
    depth = z_to - z_from
    return race.obj(oid, "Ground", position=(0, -0.25, z_from + depth / 2),
                    scale=(2 * race.COURSE_HALF_WIDTH, 0.5, depth), layer=race.LAYER_GROUND,
                    components=[race.mesh_renderer(race.MESH_BOX, "ground_base", shadows=False),
                                race.box_collider()])


def web_line():
    c = race.comp("LineRenderer", **WEB)
    c["enabled"] = False  # drawn only while swinging
    return c


def swing_area(oid, name, is_player):
    # Hidden until the swing starts; its first child is the bob.
    return race.obj(oid, name, active=False,
                    components=[race.comp("SwingArea", isPlayer=is_player,
                                          bob=race.ref(oid + "_bob"), radius=RADIUS,
                                          angle=ANGLE, maxSpeed=MAX_SPEED)],
                    children=[race.obj(oid + "_bob", "Bob")])


def gantry():
    """A post by the left wall with an arm over the gap; the hook "RootRopeHook" hangs from it.

    Only an arm reaches over the course, so the follow camera looks past it at the gap.
    """
    post_x = -race.COURSE_HALF_WIDTH - 0.6
    top = HOOK[1] + 0.6
    post = race.obj("swing_post", "Post", position=(post_x, top / 2, HOOK[2]),
                    scale=(0.6, top / race.CYLINDER_HEIGHT, 0.6),
                    components=[mesh(race.MESH_CYLINDER, "beam")])
    arm_len = HOOK[0] - post_x + 0.3
    arm = race.obj("swing_arm", "Arm", position=(post_x + arm_len / 2, top, HOOK[2]),
                   scale=(arm_len, 0.35, 0.35), components=[mesh(race.MESH_BOX, "beam")])
    hook = race.obj("swing_hook", "RootRopeHook", position=HOOK, scale=(0.45, 0.45, 0.45),
                    components=[mesh(race.MESH_SPHERE, "hook")])
    return [post, arm, hook]


def chasm():
    """The gap's two rock faces and its far floor, so it reads as deep."""
    depth = -ABYSS_Y
    faces = [race.obj("swing_face_" + name, "Cliff", position=(0, -depth / 2, z),
                      scale=(2 * race.COURSE_HALF_WIDTH, depth, 0.4),
                      components=[mesh(race.MESH_BOX, "cliff", shadows=False)])
             for name, z in (("near", LEDGE_TO - 0.2), ("far", LANDING_FROM + 0.2))]
    floor = race.obj("swing_abyss", "Abyss", position=(0, ABYSS_Y, (LEDGE_TO + LANDING_FROM) / 2),
                     scale=(2 * race.COURSE_HALF_WIDTH, 0.2, GAP),
                     components=[mesh(race.MESH_BOX, "abyss", shadows=False)])
    return faces + [floor]


def enemy():
    x, z = ENEMY_SPAWN
    y = 1.0  # the capsule's centre, as the racers stand
    controller = race.comp("PlayerController", isSwing_Hook=True)
    controller["enabled"] = False  # only its swing switch is read: it is no racer
    body = race.obj("enemy_body", "Body", position=(0, -0.1, 0), scale=(1.0, 0.8, 1.0),
                    components=[mesh(race.MESH_CYLINDER, "enemy_body")])
    head = race.obj("enemy_head", "Head", position=(0, 1.0, 0), scale=(0.9, 0.9, 0.9),
                    components=[mesh(race.MESH_SPHERE, "enemy_head")])
    eyes = [race.obj("enemy_eye_" + side, "Eye", position=(dx, 1.1, 0.4),
                     scale=(0.18, 0.22, 0.1), components=[mesh(race.MESH_SPHERE, "enemy_eye")])
            for side, dx in (("left", -0.18), ("right", 0.18))]
    arm = race.obj("enemy_arm", "Arm", position=(0.35, 0.9, 0.1), rotation=(0, 0, -20),
                   scale=(0.18, 0.45, 0.18), components=[mesh(race.MESH_CYLINDER, "enemy_body")])
    web_point = race.obj("enemy_web_point", "WebPoint", position=WEB_POINT)
    return race.obj("enemy", "Enemy", position=(x, y, z), components=[
        race.comp("CharacterController", radius=0.5, height=2.0, skin_width=0.05,
                  step_offset=0.4, slope_limit=45),
        controller,
        race.comp("PlayerSwing", isPlayer=False, webPoint=race.ref("enemy_web_point")),
        web_line(),
        race.comp("SwingEnemy", fallDepth=FALL_DEPTH),
    ], children=[body, head] + eyes + [arm, web_point])


def release_ui():
    """The RELEASE button over the race screen, shown while the hero swings."""
    button = ui.button("btn_release", "RELEASE", ui.RED, (0.5, 0.5), (320, 110), (0, 250),
                       [ui.call("CancelSwingPlayer", target="hero", component="PlayerSwing")],
                       active=False, font=48)
    return {"id": "swing_ui", "name": "SwingUi",
            "components": [{"type": "Canvas", "fields": {"sort_order": 11}}],
            "children": [button]}


def set_piece():
    return chasm() + [
        race.obj("swing_area_control", "SwingAreaControl", components=[
            race.comp("SwingAreaControl", ObjectSwingArea=race.ref("swing_area_hero"),
                      ObjectSwingAreaEnemy=race.ref("swing_area_enemy"))]),
        swing_area("swing_area_hero", "SwingAreaHero", True),
        swing_area("swing_area_enemy", "SwingAreaEnemy", False),
    ] + gantry() + [
        enemy(),
        race.obj("swing_landing_point", "LandingPoint",
                 position=(race.HERO_START[0], 1.0, LANDING_FROM + 1.0)),
        release_ui(),
        race.obj("swing_gap", "SwingGap", components=[
            race.comp("SwingGap", releaseButton=race.ref("btn_release"),
                      landing=race.ref("swing_landing_point"), fallDepth=FALL_DEPTH)]),
    ]


def swing_hero(hero):
    """The hero of the race scene, moved back onto the ledge and able to swing."""
    hero["position"][2] = HERO_SPAWN_Z
    components = hero.setdefault("components", [])
    fields = None
    for c in components:
        if c["type"] == "PlayerController":
            fields = c.setdefault("fields", {})
    if fields is None:
        fields = {}
        components.append({"type": "PlayerController", "fields": fields})
    fields["isSwing_Hook"] = True
    components.append(race.comp("PlayerSwing", isPlayer=True, webPoint=race.ref("hero_web_point")))
    components.append(web_line())
    hero.setdefault("children", []).append(race.obj("hero_web_point", "WebPoint",
                                                     position=WEB_POINT))


def scene():
    s = copy.deepcopy(race.scene())
    objects = []
    shift = HERO_SPAWN_Z - race.HERO_START[1]
    for o in s["objects"]:
        if o["id"] == "start_ground":
            objects.append(ground("swing_ledge", LEDGE_FROM, LEDGE_TO))
            objects.append(ground("swing_landing", LANDING_FROM, 0.0))
            continue
        if o["id"] == "hero":
            swing_hero(o)
        if o["id"] == "main_camera":
            o["position"][2] += shift  # the follow camera keeps its offset from the hero
        objects.append(o)
    s["objects"] = objects + set_piece()
    return s


def main():
    for name, m in MATERIALS.items():
        race.write_json("materials/swing/%s.json" % name, m)
    race.write_json("scenes/GamePlaySwing.json", scene())


if __name__ == "__main__":
    main()
