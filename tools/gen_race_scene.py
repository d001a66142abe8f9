#!/usr/bin/env python3
"""Writes the race scene "GamePlay" and the data it needs.

Output (committed; the game never runs this script):
  assets/scenes/GamePlay.json             the race scene
  assets/prefabs/race/Dumbbell.json       the dumbbell template
  assets/materials/race/*.json            pusher, ball, dumbbell, ground and scenery materials
  assets/resources/Grounds/*.json         the three surface materials loaded by resource name

Run from anywhere: python3 tools/gen_race_scene.py. Re-run it when a prefab that the scene
instances appears (the hero, the opponents, the race screen); each one is added only when its
file exists, so the scene always loads.

The course runs toward +z. Each stage is STAGE_LENGTH long:
  z0 + 0 .. COLLECT_DEPTH      the collect area with its grid of dumbbell slots
  z0 + PUSHER_Z                the row of four pushers (and the start of LeoDu pieces); the balls
                               stand BALL_AHEAD further on
  z0 + END_Z                   the end points: a pusher brought there completes the stage
After the last stage: the "pre_pos" point, then the podium with "podium_pos" on top.

Layers (each racer's dumbles_layer and push_layer masks must match):
  0   default: walls, podium, scenery
  8   dumbbells           (mask 256)
  9   pushers and balls   (mask 512)
  10  ground pieces       (mask 1024)
  11  racers              (mask 2048)
  12  LeoDu and Roof crossing triggers (mask 4096)

Values chosen so that a stage takes a racer roughly 10 to 20 s and level 0 about 40 s (the hero
prefab runs at 7, holds 10 and drains 1.0 per second while pushing at the block's speed of 6):
  STAGE_LENGTH 77, push run END_Z - PUSHER_Z = 48 (8 s of pushing, 8 of the 10 mass, so a full
  load carries a block through and a racer short of mass gets its refill on the way),
  NBR_DUMBEL 13 per racer: three more than a full load, so a racer picks its own way through the
  field and leaves a few behind (opponents plan tours of max_dumbles of them, so NBR_DUMBEL must
  not fall below it). An 8 x 8 slot grid per stage (64 slots: four racers' dumbbells plus a refill
  still fit), 1.8 apart across the course and 2.8 along it over a 12.6 x 19.6 area (3 to 5 s of
  collecting). The headless hero bot, which wastes no step, takes about 13 s per block stage and
  is among its second stage's dumbbells from about 17 to 22 s of a level-0 run.
"""

import json
import os

from json_text import to_text

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ASSETS = os.path.join(ROOT, "assets")

# Layers.
LAYER_DEFAULT = 0
LAYER_DUMBBELLS = 8
LAYER_PUSHERS = 9
LAYER_GROUND = 10
LAYER_RACERS = 11
LAYER_CROSSING = 12

# Course shape.
STAGES = 3
COURSE_HALF_WIDTH = 7.0
LANES_X = [-4.5, -1.5, 1.5, 4.5]  # pusher i (and ball i, LeoDu piece i) stands in lane i
BLOCK_SIZE = 2.0
# The pusher's collider, in the block's own units (it is scaled by BLOCK_SIZE): from the ground
# to 5 up, so a racer gliding at the Fly height still meets it.
PUSHER_COLLIDER_HEIGHT = 2.5
PUSHER_COLLIDER_CENTER_Y = 0.75
BALL_DIAMETER = 2.0
SLOT_COLUMNS = 8
SLOT_ROWS = 8
SLOT_SPACING_X = 1.8  # across the course: the grid fills its width between the walls
SLOT_SPACING_Z = 2.8  # along it: room to weave between the dumbbells
SLOT_FIRST_Z = 1.5
SLOT_HEIGHT = 0.5
NBR_DUMBEL = 13
PUSH_RUN = 48.0
COLLECT_DEPTH = SLOT_FIRST_Z + (SLOT_ROWS - 1) * SLOT_SPACING_Z + 1.9  # 23
PUSHER_Z = COLLECT_DEPTH + 2.0  # 25
END_Z = PUSHER_Z + PUSH_RUN  # 73
# The balls stand this far ahead of the pushers, so a ball's run is 44. An opponent drives its
# ball at a fixed 12 a second from 2.8 behind it while its mass drains at 2 to 4 a second, and
# its tour leaves it one dumbbell short of a stage's 13: with 12 and a drain of 3 it covers 48.
# A ball run of 48 left it short and sent it back for a whole second tour.
BALL_AHEAD = 4.0
STAGE_LENGTH = END_Z + 4.0  # 77
LEODU_HEIGHT = 3.6  # the rope bridge; racers cross it at 3.5 to 3.8
FINISH_GAP = 3.0  # from the last end line to the finish area
# The walls show 2 high, but hold a racer up to this height: the stilts carry the hero at 5 and
# the LeoDu, Roof and Fly crossings at 3.8, above the visible wall.
WALL_SHOWN_HEIGHT = 2.0
WALL_HOLD_HEIGHT = 10.0
# Below this height a racer has fallen off the course and comes back to the start of its stage
# (the course's top is at 0; a racer's centre stands at 1).
FALL_DEPTH = -2.0
START_DEPTH = 24.0  # ground behind the start line, under the follow camera
PODIUM_RISE_DEPTH = 10.0  # the podium column rises this far out of the ground

# Racer start points (x, z); the hero's colour is red, the others come as opponents.
HERO_START = (-1.5, -2.5)
OPPONENT_STARTS = {"blue": (-4.5, -2.5), "yellow": (1.5, -2.5), "green": (4.5, -2.5)}
COLOR_VALUE = {"red": 1, "blue": 2, "yellow": 3, "green": 4}

# Slot order of mats and mat_balls (the pusher colour follows the slot), and of mat_circles.
PUSHER_SLOT_COLOURS = ["yellow", "red", "blue", "green"]
DUMBBELL_SLOT_COLOURS = ["red", "blue", "yellow", "green"]

RACER_HEX = {"red": "#e8322b", "blue": "#2a6ff0", "yellow": "#ffc81e", "green": "#2fbf4a"}

# Meshes of the render module (assets/meshes), scaled by the transforms: unit sizes, except the
# cylinder, which stands 2 tall (radius 0.5).
MESH_BOX = "meshes/box.json"
MESH_SPHERE = "meshes/sphere.json"
MESH_CYLINDER = "meshes/cylinder.json"
CYLINDER_HEIGHT = 2.0
MESH_CONE = "meshes/cone.json"
MESH_DUMBBELL = "meshes/dumbbell.json"

# Prefabs made by other parts of the game; each is instanced only once its file exists.
HERO_PREFAB = "prefabs/hero/Player.json"
OPPONENT_PREFAB_DIR = "prefabs/opponents"
RACE_UI_PREFAB = "prefabs/ui/RaceUi.json"

# Field overrides for the instances (component type -> fields), for wiring that crosses
# prefabs, such as the hero's joystick inside the race screen: {"PlayerController":
# {"joystick": {"ref": "race_ui/joystick", "component": "Joystick"}}}.
HERO_OVERRIDES = {}
OPPONENT_OVERRIDES = {}
RACE_UI_OVERRIDES = {}


# How many navigation agents the race's crowd holds at once (its NavCrowdSettings).
NAV_MAX_AGENTS = 8


def mat(name):
    return "materials/race/%s.json" % name


MATERIALS = {
    "pusher_yellow": {"color": RACER_HEX["yellow"]},
    "pusher_red": {"color": RACER_HEX["red"]},
    "pusher_blue": {"color": RACER_HEX["blue"]},
    "pusher_green": {"color": RACER_HEX["green"]},
    "ball_yellow": {"color": RACER_HEX["yellow"]},
    "ball_red": {"color": RACER_HEX["red"]},
    "ball_blue": {"color": RACER_HEX["blue"]},
    "ball_green": {"color": RACER_HEX["green"]},
    "dumbbell_red": {"color": RACER_HEX["red"]},
    "dumbbell_blue": {"color": RACER_HEX["blue"]},
    "dumbbell_yellow": {"color": RACER_HEX["yellow"]},
    "dumbbell_green": {"color": RACER_HEX["green"]},
    "dumbbell_gray": {"color": "#9aa0a8"},
    "ground_base": {"color": "#7ccf5a"},
    "ground_push": {"color": "#d9c7a3"},
    "surface_water": {"color": [0.22, 0.62, 0.95, 0.78], "transparent": True,
                      "cast_shadows": False},
    "surface_ice": {"color": "#bfeaff"},
    "surface_stilts": {"color": "#f0d58c"},
    "leodu_rope": {"color": "#b57a45"},
    "leodu_pole": {"color": "#8a5a30"},
    "finish_line": {"color": "#f4f4f0", "cast_shadows": False},
    "wall": {"color": "#c0c6cf"},
    "podium": {"color": "#ffd23f"},
    "slot_guide": {"color": "#ffffff", "unlit": True, "cast_shadows": False},
}

RESOURCE_MATERIALS = {
    "Grounds/Ground6_Fly_Mat": {"color": "#cfe8ff"},
    "Grounds/Ground7_Bo_Mat": {"color": "#ff8a1f"},
    "Grounds/Ground8_Rush_Mat": {"color": "#8e5cf0"},
}


# Scene-building helpers.

def ref(object_id, component=None):
    r = {"ref": object_id}
    if component:
        r["component"] = component
    return r


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def mesh_renderer(mesh, material, shadows=True):
    fields = {"mesh": mesh, "materials": [mat(material)]}
    if not shadows:
        fields["cast_shadows"] = False
    return comp("MeshRenderer", **fields)


def box_collider(trigger=False):
    return comp("BoxCollider", is_trigger=True) if trigger else comp("BoxCollider")


def obj(object_id, name, position=(0, 0, 0), scale=None, rotation=None, components=None,
        children=None, tag=None, layer=None, active=None):
    o = {"id": object_id, "name": name, "position": [round(v, 3) for v in position]}
    if rotation is not None:
        o["rotation"] = list(rotation)
    if scale is not None:
        o["scale"] = list(scale)
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def prefab_exists(path):
    return os.path.isfile(os.path.join(ASSETS, path))


def prefab_ids(path):
    """Every object id inside a prefab file (the scene addresses them as "<instance>/<id>")."""
    with open(os.path.join(ASSETS, path)) as f:
        root = json.load(f)["object"]
    ids, todo = set(), [root]
    while todo:
        o = todo.pop()
        ids.add(o.get("id"))
        todo.extend(o.get("children", []))
    return ids


def prefab_height(path):
    """The height a prefab's root is authored at (a racer's capsule centre stands above 0)."""
    with open(os.path.join(ASSETS, path)) as f:
        return json.load(f)["object"].get("position", [0, 0, 0])[1]


def hero_wiring():
    """The hero's controls that live in the race screen: the joystick and the mass bar."""
    if not prefab_exists(RACE_UI_PREFAB):
        return {}
    ui = prefab_ids(RACE_UI_PREFAB)
    fields = {}
    if "joystick" in ui:
        fields["joystick"] = ref("race_ui/joystick", "Joystick")
    if "bar_filled" in ui:
        fields["bar_filled"] = ref("race_ui/bar_filled", "Image")
    return {"PlayerController": fields} if fields else {}


def instance(object_id, prefab, position, overrides, layer=None):
    o = {"id": object_id, "prefab": prefab, "position": list(position)}
    if layer is not None:
        o["layer"] = layer
    if overrides:
        o["components"] = [{"type": t, "fields": f} for t, f in overrides.items()]
    return o


def merged(*tables):
    out = {}
    for table in tables:
        for type_name, fields in table.items():
            out.setdefault(type_name, {}).update(fields)
    return out


# The stage.

def ground_piece(sid, index, z_from, z_to, material):
    """A ground tile with its three alternative surfaces as children 0, 1 and 2.

    The course is one flat level with nothing beneath it, so its tiles cast no shadows: in the
    shadow map they would only fill every texel, which costs a full pass on software GL.
    """
    depth = z_to - z_from
    thickness = 0.5
    surfaces = []
    for child, (name, m) in enumerate([("Surface_Water", "surface_water"),
                                       ("Surface_Ice", "surface_ice"),
                                       ("Surface_Stilts", "surface_stilts")]):
        # Children sit just above the tile's top; positions are in the tile's scaled space.
        surfaces.append(obj("%s_g%d_surface%d" % (sid, index, child), name,
                            position=(0, 0.52 + 0.01 * child, 0), scale=(1, 0.04, 1),
                            components=[mesh_renderer(MESH_BOX, m, shadows=False)],
                            active=False))
    return obj("%s_ground%d" % (sid, index), "Ground",
               position=(0, -thickness / 2, z_from + depth / 2),
               scale=(2 * COURSE_HALF_WIDTH, thickness, depth), layer=LAYER_GROUND,
               components=[mesh_renderer(MESH_BOX, material, shadows=False), box_collider()],
               children=surfaces)


def slot_grid(sid):
    slots = []
    x0 = -(SLOT_COLUMNS - 1) * SLOT_SPACING_X / 2
    for row in range(SLOT_ROWS):
        for col in range(SLOT_COLUMNS):
            slots.append(obj("%s_slot%02d" % (sid, row * SLOT_COLUMNS + col), "Slot",
                             position=(x0 + col * SLOT_SPACING_X, SLOT_HEIGHT,
                                       SLOT_FIRST_Z + row * SLOT_SPACING_Z),
                             components=[comp("Dumble_position")]))
    return slots


def end_point(sid, lane):
    return obj("%s_end%d" % (sid, lane), "End_%d" % lane,
               position=(LANES_X[lane], BLOCK_SIZE / 2, END_Z))


def pusher(sid, lane):
    colour = PUSHER_SLOT_COLOURS[lane]
    return obj("%s_pusher%d" % (sid, lane), "Pusher_%d" % lane,
               position=(LANES_X[lane], BLOCK_SIZE / 2, PUSHER_Z),
               scale=(BLOCK_SIZE, BLOCK_SIZE, BLOCK_SIZE), layer=LAYER_PUSHERS,
               components=[
                   comp("BoxPush", finish_pos=ref("%s_end%d" % (sid, lane))),
                   mesh_renderer(MESH_BOX, "pusher_" + colour),
                   # Taller than the block: on a Fly stage the racer glides at 3.8 after the
                   # block's first leap, and its forward ray must still meet the block to leap on.
                   comp("BoxCollider", center=[0, PUSHER_COLLIDER_CENTER_Y, 0],
                        size=[1, PUSHER_COLLIDER_HEIGHT, 1]),
                   comp("Rigidbody", is_kinematic=True, freeze_rotation=True, mass=4.0,
                        drag=2.0),
               ],
               children=[
                   # Child 0 marks the face a racer pushes; child 1 is the colour marker.
                   obj("%s_pusher%d_face" % (sid, lane), "PushFace", position=(0, 0, -0.5)),
                   obj("%s_pusher%d_marker" % (sid, lane), "Marker", position=(0, 0.85, 0),
                       rotation=(180, 0, 0), scale=(0.25, 0.25, 0.25),
                       components=[mesh_renderer(MESH_CONE, "pusher_" + colour)]),
               ])


def ball(sid, lane):
    colour = PUSHER_SLOT_COLOURS[lane]
    return obj("%s_ball%d" % (sid, lane), "PushBall_%d" % lane,
               position=(LANES_X[lane], BALL_DIAMETER / 2, PUSHER_Z + BALL_AHEAD),
               scale=(BALL_DIAMETER, BALL_DIAMETER, BALL_DIAMETER), layer=LAYER_PUSHERS,
               active=False,
               components=[
                   comp("BoxPush", finish_pos=ref("%s_end%d" % (sid, lane))),
                   mesh_renderer(MESH_SPHERE, "ball_" + colour),
                   comp("SphereCollider", radius=0.5),
                   comp("Rigidbody", is_kinematic=True, freeze_rotation=True, mass=3.0,
                        drag=2.0),
               ],
               children=[
                   obj("%s_ball%d_marker" % (sid, lane), "Marker", position=(0, 0.85, 0),
                       rotation=(180, 0, 0), scale=(0.25, 0.25, 0.25),
                       components=[mesh_renderer(MESH_CONE, "pusher_" + colour)]),
               ])


def leodu_piece(sid, lane):
    """A trigger over the lane that carries its racer along the rope bridge to the end."""
    z_from = PUSHER_Z - BLOCK_SIZE
    z_to = END_Z + 1.0
    depth = z_to - z_from
    height = 5.0
    return obj("%s_leodu%d" % (sid, lane), "Ground4_LeoDu_%d" % lane,
               position=(LANES_X[lane], height / 2, z_from + depth / 2), layer=LAYER_CROSSING,
               components=[
                   comp("BoxPush", finish_pos=ref("%s_end%d" % (sid, lane))),
                   comp("BoxCollider", is_trigger=True, size=[2.4, height, depth]),
               ],
               children=[
                   obj("%s_leodu%d_rope" % (sid, lane), "Rope",
                       position=(0, LEODU_HEIGHT - height / 2, 0), scale=(0.3, 0.1, depth),
                       components=[mesh_renderer(MESH_BOX, "leodu_rope")]),
                   obj("%s_leodu%d_pole_a" % (sid, lane), "Pole",
                       position=(0, LEODU_HEIGHT / 2 - height / 2, -depth / 2),
                       scale=(0.25, LEODU_HEIGHT / 2, 0.25),
                       components=[mesh_renderer(MESH_CYLINDER, "leodu_pole")]),
                   obj("%s_leodu%d_pole_b" % (sid, lane), "Pole",
                       position=(0, LEODU_HEIGHT / 2 - height / 2, depth / 2),
                       scale=(0.25, LEODU_HEIGHT / 2, 0.25),
                       components=[mesh_renderer(MESH_CYLINDER, "leodu_pole")]),
               ])


def stage(index):
    sid = "stage%d" % index
    z0 = index * STAGE_LENGTH
    grounds = [ground_piece(sid, 0, 0.0, COLLECT_DEPTH, "ground_base"),
               ground_piece(sid, 1, COLLECT_DEPTH, STAGE_LENGTH, "ground_push")]
    slots = slot_grid(sid)
    ends = [end_point(sid, lane) for lane in range(4)]
    pushers = [pusher(sid, lane) for lane in range(4)]
    balls = [ball(sid, lane) for lane in range(4)]
    leodu_group = obj("%s_leodu" % sid, "GroundLeoDu", active=False,
                      children=[leodu_piece(sid, lane) for lane in range(4)])
    finish_line = obj("%s_finish_line" % sid, "FinishLine", position=(0, 0.01, END_Z + 1.0),
                      scale=(2 * COURSE_HALF_WIDTH, 0.02, 0.4),
                      components=[mesh_renderer(MESH_BOX, "finish_line", shadows=False)])
    # Drawn in the editor only: the level start switches off every renderer tagged "baked".
    slot_guide = obj("%s_slot_guide" % sid, "SlotGuide", tag="baked",
                     position=(0, 0.005, SLOT_FIRST_Z + (SLOT_ROWS - 1) * SLOT_SPACING_Z / 2),
                     scale=(SLOT_COLUMNS * SLOT_SPACING_X, 0.01, SLOT_ROWS * SLOT_SPACING_Z),
                     components=[mesh_renderer(MESH_BOX, "slot_guide", shadows=False)])
    details = comp(
        "SubLevelDetails",
        list_positions=[ref(s["id"], "Dumble_position") for s in slots],
        dumbel={"prefab": "prefabs/race/Dumbbell.json"},
        nbr_dumbel=NBR_DUMBEL,
        mats=[mat("pusher_" + c) for c in PUSHER_SLOT_COLOURS],
        pushers=[ref(p["id"]) for p in pushers],
        listGround4_LeoDus=[ref("%s_leodu%d" % (sid, lane)) for lane in range(4)],
        pusher_balls=[ref(b["id"]) for b in balls],
        mat_balls=[mat("ball_" + c) for c in PUSHER_SLOT_COLOURS],
        ObjectGroundLeoDu=ref(leodu_group["id"]),
        grouns=[ref(g["id"]) for g in grounds],
        indexGround=0,
        # A racer that has not finished the stage stops at its finish line.
        end_line=ref(finish_line["id"]),
    )
    return obj(sid, "Stage_%d" % index, position=(0, 0, z0), components=[details],
               children=grounds + [obj("%s_slots" % sid, "Slots", children=slots)] + ends +
               pushers + balls + [leodu_group, finish_line, slot_guide])


def walls():
    length = START_DEPTH + STAGES * STAGE_LENGTH + FINISH_GAP + 16.0
    z_mid = -START_DEPTH + length / 2
    out = []
    # The collider, in the wall's own units, from the ground up to WALL_HOLD_HEIGHT.
    hold = WALL_HOLD_HEIGHT / WALL_SHOWN_HEIGHT
    holding = comp("BoxCollider", center=[0, (hold - 1) / 2, 0], size=[1, hold, 1])
    for side, x in (("left", -COURSE_HALF_WIDTH - 0.25), ("right", COURSE_HALF_WIDTH + 0.25)):
        out.append(obj("wall_" + side, "Wall", position=(x, WALL_SHOWN_HEIGHT / 2, z_mid),
                       scale=(0.5, WALL_SHOWN_HEIGHT, length),
                       components=[mesh_renderer(MESH_BOX, "wall"), holding]))
    out.append(obj("wall_back", "Wall", position=(0, 1.0, -START_DEPTH),
                   scale=(2 * COURSE_HALF_WIDTH + 1.0, 2.0, 0.5),
                   components=[mesh_renderer(MESH_BOX, "wall"), box_collider()]))
    return out


def start_and_finish_grounds():
    finish_z = STAGES * STAGE_LENGTH
    depth = FINISH_GAP + 16.0
    return [
        obj("start_ground", "Ground", position=(0, -0.25, -START_DEPTH / 2),
            scale=(2 * COURSE_HALF_WIDTH, 0.5, START_DEPTH), layer=LAYER_GROUND,
            components=[mesh_renderer(MESH_BOX, "ground_base", shadows=False), box_collider()]),
        obj("finish_ground", "Ground", position=(0, -0.25, finish_z + depth / 2),
            scale=(2 * COURSE_HALF_WIDTH, 0.5, depth), layer=LAYER_GROUND,
            components=[mesh_renderer(MESH_BOX, "ground_base", shadows=False), box_collider()]),
    ]


def podium():
    finish_z = STAGES * STAGE_LENGTH
    pre_z = finish_z + FINISH_GAP + 3.0
    podium_z = pre_z + 5.0
    return [
        obj("pre_pos", "PrePos", tag="pre_pos", position=(0, 0, pre_z)),
        # The column starts sunk into the ground with its top flush; it rises with the hero.
        obj("podium", "Podium", tag="podium", position=(0, 0, podium_z), children=[
            obj("podium_column", "Column", position=(0, -PODIUM_RISE_DEPTH / 2 - 0.01, 0),
                scale=(3.0, PODIUM_RISE_DEPTH / CYLINDER_HEIGHT, 3.0),
                components=[mesh_renderer(MESH_CYLINDER, "podium")]),
            obj("podium_pos", "PodiumPos", tag="podium_pos", position=(0, 0, 0)),
        ]),
    ]


def camera(with_controller):
    # The camera keeps to the centre line, so at the hero's depth the portrait view must span the
    # course from wall to wall: 70 degrees do (60 left a hero beside a wall off the screen).
    components = [comp("Camera", field_of_view=70.0, near_clip=0.3, far_clip=300.0)]
    if with_controller:
        components.append(comp("CameraController", smoothTime=0.1))
    return obj("main_camera", "Main Camera", tag="MainCamera",
               position=(0, 14.0, HERO_START[1] - 15.0), rotation=(30, 0, 0),
               components=components)


def opponent_prefab(colour):
    """The opponent prefab for a colour: its own file, or a shared one with the colour set."""
    folder = os.path.join(ASSETS, OPPONENT_PREFAB_DIR)
    if not os.path.isdir(folder):
        return None, False
    files = sorted(f for f in os.listdir(folder) if f.endswith(".json"))
    for f in files:
        if colour in f.lower():
            return "%s/%s" % (OPPONENT_PREFAB_DIR, f), False
    for f in files:
        if f.lower() in ("aiplayer.json", "opponent.json"):
            return "%s/%s" % (OPPONENT_PREFAB_DIR, f), True
    return None, False


def scene():
    objects = [
        {"id": "game_manager", "name": "GameManager", "components": [{"type": "GameManager"}]},
        {"id": "sound_manager", "prefab": "prefabs/audio/SoundManager.json"},
    ]
    objects += [obj("sun", "Directional Light", position=(0, 20, 0), rotation=(50, -30, 0),
                    components=[comp("Light", intensity=1.1, shadows=True)])]
    has_hero = prefab_exists(HERO_PREFAB)
    objects.append(camera(has_hero))
    objects += walls()
    objects += start_and_finish_grounds()
    objects += [stage(i) for i in range(STAGES)]
    objects += podium()

    if has_hero:
        y = prefab_height(HERO_PREFAB)
        objects.append(instance("hero", HERO_PREFAB, (HERO_START[0], y, HERO_START[1]),
                                merged(hero_wiring(), HERO_OVERRIDES), layer=LAYER_RACERS))
    ai_refs = []
    for colour, (x, z) in OPPONENT_STARTS.items():
        path, shared = opponent_prefab(colour)
        if not path:
            continue
        overrides = merged(OPPONENT_OVERRIDES)
        if shared:
            overrides.setdefault("AiPlayer", {})["dumbel_clr"] = COLOR_VALUE[colour]
        objects.append(instance("ai_" + colour, path, (x, prefab_height(path), z), overrides,
                                layer=LAYER_RACERS))
        ai_refs.append(ref("ai_" + colour, "AiPlayer"))
    if prefab_exists(RACE_UI_PREFAB):
        objects.append(instance("race_ui", RACE_UI_PREFAB, (0, 0, 0), RACE_UI_OVERRIDES))

    control_fields = {"sublvl": [ref("stage%d" % i, "SubLevelDetails") for i in range(STAGES)],
                      "fall_depth": FALL_DEPTH}
    if ai_refs:
        control_fields["ai_player_list"] = ai_refs
    # First after the GameManager, so the stages are laid out before any racer starts.
    objects.insert(1, obj("control_game", "ControlGame",
                          components=[comp("ControlGame", **control_fields)]))
    # Begins the race once the scene has loaded (until the race screen's Play button does).
    if not prefab_exists(RACE_UI_PREFAB):
        objects.append(obj("race_starter", "RaceStarter", components=[comp("RaceStarter")]))
    # The crowd's room: the three opponents and a few to spare.
    objects.append(obj("navigation", "Navigation",
                       components=[comp("NavCrowdSettings", max_agents=NAV_MAX_AGENTS)]))
    return {"objects": objects}


def dumbbell_prefab():
    # Dumbbells cast no shadows: theirs would be a smudge of a few shadow-map texels, yet the
    # fifty-odd of a stage around the camera are most of the shadow pass's triangles.
    return {"object": obj("dumbbell", "Dumbbell", position=(0, 0, 0), layer=LAYER_DUMBBELLS,
                          scale=(0.8, 0.8, 0.8), components=[
                              mesh_renderer(MESH_DUMBBELL, "dumbbell_gray", shadows=False),
                              comp("CapsuleCollider", is_trigger=True, radius=0.5, height=1.2),
                              comp("Dumble_type",
                                   mat_circles=[mat("dumbbell_" + c)
                                                for c in DUMBBELL_SLOT_COLOURS],
                                   mesh=ref("dumbbell", "MeshRenderer")),
                          ])}




def write_json(relative, data):
    path = os.path.join(ASSETS, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(to_text(data) + "\n")


def main():
    for name, m in MATERIALS.items():
        write_json("materials/race/%s.json" % name, m)
    for name, m in RESOURCE_MATERIALS.items():
        write_json("resources/%s.json" % name, m)
    write_json("prefabs/race/Dumbbell.json", dumbbell_prefab())
    write_json("scenes/GamePlay.json", scene())
    import gen_swing_scene  # the swing levels' variant of this scene
    gen_swing_scene.main()


if __name__ == "__main__":
    main()
