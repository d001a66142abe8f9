#!/usr/bin/env python3
"""Writes the hero's prefab, its pets, skins and puppet meshes under assets/prefabs/hero/.

The hero is an articulated puppet: a torso carrying the mass blend shape, a head, arms and legs
as child parts (the racer clips move them by these names), with skates, stilts and a roof prop.
Run from the repository root; the output is committed and the game never runs this.
"""
import os

from json_text import to_text

OUT = os.path.join("assets", "prefabs", "hero")
REL = "prefabs/hero"

# Layers of the race scene (tools/gen_race_scene.py): racers, dumbbells, pushers and balls.
LAYER_HERO = 11
LAYER_DUMBBELLS = 8
LAYER_PUSHERS = 9

# Skins by hero index (the shop's "IndexPlayer"): the red racer first, then four looks of its own.
SKINS = [
    ("skin0_red", "#e8322b"),
    ("skin1_crimson", "#a3122a"),
    ("skin2_coral", "#ff6f59"),
    ("skin3_flame", "#ff8c1a"),
    ("skin4_rose", "#e0407a"),
]
PART_MATERIALS = {
    "hero_face": "#ffd2b0",
    "hero_dark": "#2b2b36",
    "hero_wood": "#b07a45",
    "hero_skate": "#3a7bd5",
    "hero_roof": "#c0392b",
    "pet_white": "#f4f1ea",
    "pet_brown": "#8a5a3b",
    "pet_yellow": "#ffd23f",
    "pet_gray": "#9aa0a6",
    "pet_green": "#4caf50",
    "pet_pink": "#ff9eb5",
    "pet_black": "#222222",
}

def shape(kind, position=(0, 0, 0), scale=(1, 1, 1), **fields):
    d = {"shape": kind, "position": list(position), "scale": list(scale)}
    d.update(fields)
    return d


# Part meshes, each hanging from its joint: limbs along -y, torso and head along +y. The puppet
# stands 2 units tall in its own space (the racer clips are made for that size). A racer is some
# 60 to 120 pixels tall on screen and is drawn twice a frame (its shadow too), so the parts are
# as round as that needs and no rounder: limbs of 8 sides, a head of 12, eyes of 8.
LIMB = {"segments": 8, "rings": 2}
MESHES = {
    "torso": {"parts": [shape("capsule", (0, 0.42, 0), radius=0.33, height=0.86, segments=14,
                              rings=3)],
              "blend_shape": {"name": "mass", "widen": -0.4}},
    "head": {"parts": [shape("sphere", (0, 0.26, 0), radius=0.26, segments=12, rings=8)]},
    "eye": {"parts": [shape("sphere", radius=0.055, segments=8, rings=4)]},
    "arm": {"parts": [shape("capsule", (0, -0.3, 0), radius=0.09, height=0.62, **LIMB)]},
    "leg": {"parts": [shape("capsule", (0, -0.35, 0), radius=0.12, height=0.72, **LIMB)]},
    "skate": {"parts": [shape("box", (0, 0, 0.06), size=[0.24, 0.08, 0.5]),
                        shape("cylinder", (0, -0.07, 0.22), (1, 1, 1), radius=0.05,
                              height=0.2, rotation=[0, 0, 90]),
                        shape("cylinder", (0, -0.07, -0.1), (1, 1, 1), radius=0.05,
                              height=0.2, rotation=[0, 0, 90])]},
    "stilt": {"parts": [shape("box", (0, -2.0, 0), size=[0.1, 4.0, 0.1]),
                        shape("box", (0, 0.0, 0.05), size=[0.22, 0.06, 0.3])]},
    "roof": {"parts": [shape("wedge", size=[1.5, 0.45, 1.5]),
                       shape("box", (0, -0.26, 0), size=[1.6, 0.06, 1.6])]},
    # Pets: a round body, a head, four legs; their own details.
    "pet_body": {"parts": [shape("sphere", (0, 0, 0), (1.0, 0.8, 1.3), radius=0.3, segments=12,
                                 rings=8)]},
    "pet_head": {"parts": [shape("sphere", (0, 0.2, 0), radius=0.22, segments=12, rings=8)]},
    "pet_leg": {"parts": [shape("cylinder", (0, -0.14, 0), radius=0.07, height=0.28,
                                segments=8)]},
    "ear_flop": {"parts": [shape("box", (0, -0.1, 0), size=[0.06, 0.22, 0.14])]},
    "ear_point": {"parts": [shape("cone", (0, 0.08, 0), radius=0.08, height=0.18)]},
    "ear_long": {"parts": [shape("capsule", (0, 0.2, 0), radius=0.05, height=0.4)]},
    "beak": {"parts": [shape("cone", (0, 0, 0.06), radius=0.06, height=0.14,
                             rotation=[90, 0, 0])]},
    "shell": {"parts": [shape("sphere", (0, 0.05, 0), (1.1, 0.6, 1.3), radius=0.34)]},
}


def mesh(name):
    return f"{REL}/meshes/{name}.json"


def mat(name):
    return f"{REL}/materials/{name}.json"


def renderer(mesh_name, material, skinned=False):
    fields = {"mesh": mesh(mesh_name), "materials": [mat(material)]}
    if mesh_name == "eye":
        fields["cast_shadows"] = False  # inside the head's shadow anyway
    if skinned:
        fields["blend_weights"] = [100]
    return {"type": "SkinnedMeshRenderer" if skinned else "MeshRenderer", "fields": fields}


def part(pid, name, mesh_name, material, pos, children=None, active=True, skinned=False,
         rot=None):
    o = {"id": pid, "name": name, "position": pos,
         "components": [renderer(mesh_name, material, skinned)]}
    if rot:
        o["rotation"] = rot
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def empty(pid, name, pos, children=None, components=None, scale=None):
    o = {"id": pid, "name": name, "position": pos}
    if scale:
        o["scale"] = scale
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def animator_fields(controller):
    # The clips come from the animation module's controllers, once they are there.
    if os.path.exists(os.path.join("assets", controller)):
        return {"controller": controller}
    return {}


# The model's rest scale is 5.5 (it grows to 7 with a full mass); the puppet inside is scaled
# back so that it stands 2 world units tall at rest.
MODEL_REST_SCALE = 5.5


def hero_model():
    legs = [
        part("leg_l", "leg_l", "leg", "hero_dark", [-0.16, 0.72, 0], children=[
            part("skate_l", "SkateLeft", "skate", "hero_skate", [0, -0.76, 0], active=False),
            part("stilt_l", "StiltLeft", "stilt", "hero_wood", [0, -0.72, 0], active=False)]),
        part("leg_r", "leg_r", "leg", "hero_dark", [0.16, 0.72, 0], children=[
            part("skate_r", "SkateRight", "skate", "hero_skate", [0, -0.76, 0], active=False),
            part("stilt_r", "StiltRight", "stilt", "hero_wood", [0, -0.72, 0], active=False)]),
    ]
    head = part("head", "head", "head", "hero_face", [0, 0.82, 0], children=[
        part("eye_l", "eye_l", "eye", "hero_dark", [-0.09, 0.3, 0.22]),
        part("eye_r", "eye_r", "eye", "hero_dark", [0.09, 0.3, 0.22])])
    arms = [part("arm_l", "arm_l", "arm", "hero_face", [-0.42, 0.74, 0]),
            part("arm_r", "arm_r", "arm", "hero_face", [0.42, 0.74, 0])]
    roof = part("roof", "RoofObject", "roof", "hero_roof", [0, 1.6, 0], active=False)
    torso = part("body", "torso", "torso", SKINS[0][0], [0, 0.72, 0], skinned=True,
                 children=[head] + arms + [roof])
    puppet = empty("puppet", "Puppet", [0, 0, 0], scale=[1 / MODEL_REST_SCALE] * 3,
                   components=[{"type": "Animator",
                                "fields": animator_fields("anim/Racer.json")}],
                   children=legs + [torso])
    return empty("model", "Model", [0, -1, 0], scale=[MODEL_REST_SCALE] * 3, children=[puppet])


def pet(index, kind, body, head, extra):
    """A small four-legged puppet on the same joints as the racers (front legs as arms)."""
    limbs = [part("pet_leg_l", "leg_l", "pet_leg", body, [-0.16, 0.3, -0.22]),
             part("pet_leg_r", "leg_r", "pet_leg", body, [0.16, 0.3, -0.22])]
    front = [part("pet_arm_l", "arm_l", "pet_leg", body, [-0.16, 0.0, 0.22]),
             part("pet_arm_r", "arm_r", "pet_leg", body, [0.16, 0.0, 0.22])]
    head_obj = part("pet_head", "head", "pet_head", head, [0, 0.12, 0.3], children=[
        part("pet_eye_l", "eye_l", "eye", "pet_black", [-0.08, 0.26, 0.18]),
        part("pet_eye_r", "eye_r", "eye", "pet_black", [0.08, 0.26, 0.18])] + extra)
    shell = [part("pet_shell", "shell", "shell", "pet_brown", [0, 0.12, 0])] if kind == "turtle" \
        else []
    torso = part("pet_body", "torso", "pet_body", body, [0, 0.3, 0],
                 children=[head_obj] + front + shell)
    return {"object": empty("pet", f"Pet{index}_{kind}", [0, 0, 0],
                            components=[{"type": "Animator",
                                         "fields": animator_fields("anim/Pet.json")}],
                            children=limbs + [torso])}


PETS = [
    ("dog", "pet_brown", "pet_brown", [
        part("ear_l", "ear_l", "ear_flop", "pet_black", [-0.2, 0.32, 0]),
        part("ear_r", "ear_r", "ear_flop", "pet_black", [0.2, 0.32, 0])]),
    ("cat", "pet_gray", "pet_gray", [
        part("ear_l", "ear_l", "ear_point", "pet_gray", [-0.12, 0.38, 0]),
        part("ear_r", "ear_r", "ear_point", "pet_gray", [0.12, 0.38, 0])]),
    ("chick", "pet_yellow", "pet_yellow", [
        part("beak", "beak", "beak", "pet_brown", [0, 0.2, 0.2])]),
    ("bunny", "pet_white", "pet_white", [
        part("ear_l", "ear_l", "ear_long", "pet_pink", [-0.08, 0.38, 0]),
        part("ear_r", "ear_r", "ear_long", "pet_pink", [0.08, 0.38, 0])]),
    ("turtle", "pet_green", "pet_green", []),
]


def hero():
    pet_points = [
        empty("pet_point0", "PetPoint0", [-1.4, -1.0, -0.6]),
        empty("pet_point1", "PetPoint1", [1.4, -1.0, -0.6]),
        empty("pet_point2", "PetPoint2", [-1.0, -1.0, -1.8]),
        empty("pet_point3", "PetPoint3", [1.0, -1.0, -1.8]),
    ]
    controller = {
        "characterPlayer": {"ref": "model"},
        "dumbel_clr": 1,
        "dumbel_pos": {"ref": "dumbel_pos"},
        "actual_sub_level": 0,
        "max_dumbles": 10,
        "speed_decrease_push": 1.0,
        "overlap_pos": {"ref": "overlap_pos"},
        "overlap_radius": 1.4,
        "dumbles_layer": 1 << LAYER_DUMBBELLS,
        "push_layer": 1 << LAYER_PUSHERS,
        "speed": 7,
        "SkateLeft": {"ref": "skate_l"},
        "SkateRight": {"ref": "skate_r"},
        "StiltLeft": {"ref": "stilt_l"},
        "StiltRight": {"ref": "stilt_r"},
        "RoofObject": {"ref": "roof"},
        "listPets": [{"prefab": f"{REL}/pets/Pet{i}.json"} for i in range(len(PETS))],
        "listPointMovePets": [{"ref": p["id"]} for p in pet_points],
        "listMaterialPlayers": [mat(s[0]) for s in SKINS],
    }
    return {"object": {
        "id": "player", "name": "Player", "tag": "Player", "layer": LAYER_HERO,
        "position": [0, 1, 0],
        "components": [
            {"type": "CharacterController",
             "fields": {"radius": 0.5, "height": 2.0, "skin_width": 0.05, "step_offset": 0.4,
                        "slope_limit": 45}},
            {"type": "PlayerController", "fields": controller},
        ],
        "children": [
            hero_model(),
            empty("dumbel_pos", "DumbelPos", [0, 0.2, 0.1]),
            empty("overlap_pos", "OverlapPos", [0, -0.5, 0.2]),
            empty("pet_points", "PetPoints", [0, 0, 0], pet_points),
        ],
    }}




def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(to_text(data) + "\n")


def main():
    for name, colour in SKINS:
        write(os.path.join(OUT, "materials", name + ".json"), {"name": name, "color": colour})
    for name, colour in PART_MATERIALS.items():
        write(os.path.join(OUT, "materials", name + ".json"), {"name": name, "color": colour})
    for name, m in MESHES.items():
        write(os.path.join(OUT, "meshes", name + ".json"), m)
    for i, (kind, body, head, extra) in enumerate(PETS):
        write(os.path.join(OUT, "pets", f"Pet{i}.json"), pet(i, kind, body, head, extra))
    write(os.path.join(OUT, "Player.json"), hero())


if __name__ == "__main__":
    main()
