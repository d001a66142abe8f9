#!/usr/bin/env python3
"""Writes the opponent prefabs: assets/prefabs/opponents/{blue,yellow,green}.json and the
puppet part meshes they share (assets/prefabs/opponents/meshes/).

An opponent is a puppet racer like the hero: a root at its feet carrying AiPlayer, a
navigation agent and a kinematic capsule body (it shoves its ball), a model whose scale shows
the mass, an animated puppet with a mass torso, skates and stilts, a carry point, a pick-up
point, and a world-space label with its name and flag that faces the camera.

Run from the repository root: python3 tools/gen_opponents.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "assets", "prefabs", "opponents")
PREFAB_DIR = "prefabs/opponents"

COLOURS = {"blue": 2, "yellow": 3, "green": 4}
LAYER_RACERS = 10
LAYER_DUMBBELLS = 8

# Tuning, chosen against the hero bot (speed 7, capacity 10, pick-up radius 1.4, a push draining 1
# mass a second) with bench/race_table: an opponent drains its mass two to four times faster on a
# push, so it walks faster, carries a whole stage's worth of its dumbbells and reaches a little
# further, and its block runs at the tuning's opponent push speed. The level table scales the
# walking speed per level. Each colour walks a little faster or slower than the next, so the
# three do not move, or finish, in lockstep.
TUNING = {
    "blue": {"speed": 9.3, "max_dumbles": 13, "overlap_radius": 3.0},
    "yellow": {"speed": 9.0, "max_dumbles": 13, "overlap_radius": 3.0},
    "green": {"speed": 8.7, "max_dumbles": 13, "overlap_radius": 3.0},
}
AGENT = {"angular_speed": 540.0, "acceleration": 20.0, "stopping_distance": 0.0,
         "radius": 0.5, "height": 2.0, "base_offset": 0.0}

MODEL_SCALE = 5.5  # AiPlayer keeps the model's scale between 5.5 and 7
PUPPET_SCALE = 1.0 / MODEL_SCALE

MESHES = {
    # As round as a racer 60 to 120 pixels tall needs: it is drawn twice a frame (its shadow too).
    "leg": [{"shape": "capsule", "position": [0, -0.35, 0], "radius": 0.12, "height": 0.72,
             "segments": 8, "rings": 2}],
    "arm": [{"shape": "capsule", "position": [0, -0.3, 0], "radius": 0.09, "height": 0.62,
             "segments": 8, "rings": 2}],
    "head": [{"shape": "sphere", "position": [0, 0.26, 0], "radius": 0.26, "segments": 12,
              "rings": 8}],
    "eye": [{"shape": "sphere", "position": [0, 0, 0], "radius": 0.055, "segments": 8,
             "rings": 4}],
    "skate": [
        {"shape": "box", "position": [0, 0, 0.06], "size": [0.24, 0.08, 0.5]},
        {"shape": "cylinder", "position": [0, -0.07, 0.22], "radius": 0.05, "height": 0.2,
         "rotation": [0, 0, 90]},
        {"shape": "cylinder", "position": [0, -0.07, -0.1], "radius": 0.05, "height": 0.2,
         "rotation": [0, 0, 90]},
    ],
    "stilt": [
        {"shape": "box", "position": [0, -2.0, 0], "size": [0.1, 4.0, 0.1]},
        {"shape": "box", "position": [0, 0.0, 0.05], "size": [0.22, 0.06, 0.3]},
    ],
}


def mesh(name):
    return "%s/meshes/%s.json" % (PREFAB_DIR, name)


def renderer(mesh_name, material, skinned=False):
    fields = {"mesh": mesh(mesh_name) if "/" not in mesh_name else mesh_name,
              "materials": [material]}
    if skinned:
        fields["blend_weights"] = [100]
    if mesh_name == "eye":
        fields["cast_shadows"] = False  # inside the head's shadow anyway
    return {"type": "SkinnedMeshRenderer" if skinned else "MeshRenderer", "fields": fields}


def node(id_, name, position, components=(), children=(), **extra):
    o = {"id": id_, "name": name, "position": list(position)}
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def accessory(id_, name, mesh_name, material, y):
    return node(id_, name, (0, y, 0), [renderer(mesh_name, material)], active=False)


def puppet(colour):
    skin = "materials/racer_%s.json" % colour
    dark = "materials/dark.json"
    return node("puppet", "Puppet", (0, 0, 0),
                [{"type": "Animator", "fields": {"controller": "anim/Racer.json"}}],
                [
                    node("leg_l", "leg_l", (-0.16, 0.72, 0), [renderer("leg", dark)], [
                        accessory("skate_l", "SkateLeft", "skate", "materials/gray.json", -0.76),
                        accessory("stilt_l", "StiltLeft", "stilt", "materials/wood.json", -0.72),
                    ]),
                    node("leg_r", "leg_r", (0.16, 0.72, 0), [renderer("leg", dark)], [
                        accessory("skate_r", "SkateRight", "skate", "materials/gray.json", -0.76),
                        accessory("stilt_r", "StiltRight", "stilt", "materials/wood.json", -0.72),
                    ]),
                    node("body", "torso", (0, 0.72, 0),
                         [renderer("meshes/torso.json", skin, skinned=True)], [
                             node("head", "head", (0, 0.82, 0), [renderer("head", skin)], [
                                 node("eye_l", "eye_l", (-0.09, 0.3, 0.22),
                                      [renderer("eye", dark)]),
                                 node("eye_r", "eye_r", (0.09, 0.3, 0.22),
                                      [renderer("eye", dark)]),
                             ]),
                             node("arm_l", "arm_l", (-0.42, 0.74, 0), [renderer("arm", skin)]),
                             node("arm_r", "arm_r", (0.42, 0.74, 0), [renderer("arm", skin)]),
                         ]),
                ], scale=[PUPPET_SCALE] * 3)


def label():
    """Name and flag over the racer's head, on a world canvas turned toward the camera."""
    return node("label", "Label", (0, 3.2, 0), [
        {"type": "Canvas", "fields": {"mode": 1}},
        {"type": "RectLayout", "fields": {"size_delta": [260, 70]}},
        {"type": "CameraRotateCanvas", "fields": {"BillboardX": True, "BillboardY": True,
                                                  "BillboardZ": False}},
    ], [
        # Hidden until the race screen's reveal gives the racer its name and flag: on the
        # start screen a flag alone would float beside the nameless racer.
        node("flag", "Flag", (-95, 0, 0), [
            {"type": "RectLayout", "fields": {"size_delta": [60, 40]}},
            {"type": "Image", "fields": {"sprite": "sprites/flags/flag_00.png"}},
        ], active=False),
        node("name", "Name", (35, 0, 0), [
            {"type": "RectLayout", "fields": {"size_delta": [190, 60]}},
            {"type": "Text", "fields": {"text": "", "font_size": 40, "outline_width": 2}},
        ]),
    ], scale=[0.01, 0.01, 0.01])


def opponent(colour):
    t = TUNING[colour]
    agent = dict(AGENT, speed=t["speed"])
    ai = {
        "characterAI": {"ref": "model"},
        "dumbel_clr": COLOURS[colour],
        "dumbel_pos": {"ref": "dumbel_pos", "component": "Transform"},
        "mass_player": {"ref": "body", "component": "SkinnedMeshRenderer"},
        "max_dumbles": t["max_dumbles"],
        "overlap_pos": {"ref": "overlap_pos", "component": "Transform"},
        "overlap_radius": t["overlap_radius"],
        "dumbles_layer": 1 << LAYER_DUMBBELLS,
        "anim": {"ref": "puppet", "component": "Animator"},
        "flag": {"ref": "flag", "component": "Image"},
        "name": {"ref": "name", "component": "Text"},
        "SkateLeft": {"ref": "skate_l"},
        "SkateRight": {"ref": "skate_r"},
        "StiltLeft": {"ref": "stilt_l"},
        "StiltRight": {"ref": "stilt_r"},
    }
    root = node("opponent", "Opponent_" + colour, (0, 0, 0), [
        {"type": "AiPlayer", "fields": ai},
        {"type": "NavMeshAgent", "fields": agent},
        {"type": "Rigidbody", "fields": {"is_kinematic": True, "use_gravity": False}},
        {"type": "CapsuleCollider", "fields": {"center": [0, 1, 0], "radius": 0.5,
                                               "height": 2.0}},
    ], [
        node("model", "Model", (0, 0, 0), [], [puppet(colour)], scale=[MODEL_SCALE] * 3),
        node("dumbel_pos", "DumbelPos", (0, 1.2, 0.1)),
        node("overlap_pos", "OverlapPos", (0, 0.5, 0.2)),
        label(),
    ], layer=LAYER_RACERS)
    return {"object": root}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    for name, parts in MESHES.items():
        write(os.path.join(OUT, "meshes", name + ".json"), {"parts": parts})
    for colour in COLOURS:
        write(os.path.join(OUT, colour + ".json"), opponent(colour))


if __name__ == "__main__":
    main()
