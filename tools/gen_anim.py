#!/usr/bin/env python3
"""Writes the puppet animation clips under assets/anim/clips/ (committed; the game never runs this).

A puppet faces +z with y up. Its parts are child objects named torso, head, arm_l, arm_r, leg_l
and leg_r, each with its origin at its joint (hip centre, neck, shoulders, hips) and its mesh
hanging from there (limbs along -y, the head and torso along +y); arm_l and leg_l sit on the -x
side. The torso and both legs are children of the model (the object with the animator); the
head and both arms are children of the torso, so they follow its lean. Clip values are relative to each part's rest pose: a rotation in Euler degrees (x pitches a
limb: negative swings it forward), a position offset, a scale factor. So the same clips suit the
small pets.

Each clip is a function of the phase p in [0, 1) sampled at even steps, written with linear
interpolation; looping clips repeat their first key at the end so that the wrap is seamless.

Usage: python3 tools/gen_anim.py   (from the repository root)
"""
import json
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "anim", "clips")
TAU = 2.0 * math.pi


def wave(p, cycles=1.0, shift=0.0):
    """A sine over the clip's phase: `cycles` periods, starting `shift` of a period late."""
    return math.sin(TAU * (cycles * p - shift))


def r(v):
    return [round(x, 3) + 0.0 for x in v]


def clip(length, parts, steps=16, loop=True):
    """parts: {part: {channel: f(p) -> [x, y, z]}}; sampled at steps + 1 points over the length."""
    out = {"length": length, "loop": loop, "interpolation": "linear", "parts": {}}
    for part, channels in parts.items():
        out["parts"][part] = {}
        for channel, f in channels.items():
            keys = []
            for i in range(steps + 1):
                p = i / steps
                keys.append([round(length * p, 4), r(f(0.0 if (loop and i == steps) else p))])
            out["parts"][part][channel] = keys
    return out


def const(v):
    return lambda p: v


# ---- Racer states -----------------------------------------------------------------------------

def idle():
    return clip(2.0, {
        "torso": {"position": lambda p: [0, 0.015 * (1 - math.cos(TAU * p)), 0]},
        "head": {"rotation": lambda p: [2.5 * wave(p, shift=0.15), 3.0 * wave(p, 0.5), 0]},
        "arm_l": {"rotation": lambda p: [3.0 * wave(p), 0, -6 - 2.0 * wave(p)]},
        "arm_r": {"rotation": lambda p: [3.0 * wave(p), 0, 6 + 2.0 * wave(p)]},
    }, steps=12)


def stride(length, arm, leg, lean, bob, arm_out=6.0, elbow_fwd=0.0):
    """A walking or running gait: arms and legs swing in opposition, the torso bobs twice a step."""
    return clip(length, {
        "torso": {"position": lambda p: [0, bob * abs(math.cos(TAU * p)), 0],
                  "rotation": lambda p: [lean, 4.0 * wave(p), 0]},
        "head": {"rotation": lambda p: [-lean * 0.6, -4.0 * wave(p), 0]},
        "arm_l": {"rotation": lambda p: [-elbow_fwd + arm * wave(p), 0, -arm_out]},
        "arm_r": {"rotation": lambda p: [-elbow_fwd - arm * wave(p), 0, arm_out]},
        "leg_l": {"rotation": lambda p: [-leg * wave(p), 0, 0]},
        "leg_r": {"rotation": lambda p: [leg * wave(p), 0, 0]},
    })


def run():
    return stride(0.6, arm=45, leg=40, lean=10, bob=0.06)


def rush():
    return stride(0.42, arm=65, leg=55, lean=22, bob=0.08, arm_out=10)


def push():
    """Leaning into a block, both arms out in front, short heavy steps."""
    return clip(0.9, {
        "torso": {"rotation": lambda p: [28, 3.0 * wave(p), 0],
                  "position": lambda p: [0, 0.03 * abs(math.cos(TAU * p)), 0]},
        "head": {"rotation": lambda p: [-20, 0, 0]},
        "arm_l": {"rotation": lambda p: [-112 + 6 * wave(p), 0, -8]},
        "arm_r": {"rotation": lambda p: [-112 - 6 * wave(p), 0, 8]},
        "leg_l": {"rotation": lambda p: [-28 * wave(p) + 12, 0, 0]},
        "leg_r": {"rotation": lambda p: [28 * wave(p) + 12, 0, 0]},
    })


def swimming():
    """Front crawl: the body lies forward, the arms wheel in turn, the legs flutter."""
    return clip(1.2, {
        "torso": {"rotation": lambda p: [70, 8.0 * wave(p), 6.0 * wave(p)],
                  "position": lambda p: [0, -0.35, 0]},
        "head": {"rotation": lambda p: [-45, 15.0 * wave(p, shift=0.25), 0]},
        "arm_l": {"rotation": lambda p: [-360.0 * p, 0, -10]},
        "arm_r": {"rotation": lambda p: [-360.0 * ((p + 0.5) % 1.0), 0, 10]},
        "leg_l": {"rotation": lambda p: [70 + 18 * wave(p, 4), 0, 0]},
        "leg_r": {"rotation": lambda p: [70 - 18 * wave(p, 4), 0, 0]},
    }, steps=24)


def skates():
    """Skating: long sideways pushes of each leg in turn, the body swaying over the gliding foot."""
    return clip(1.3, {
        "torso": {"rotation": lambda p: [22, 10.0 * wave(p), 8.0 * wave(p)],
                  "position": lambda p: [0.06 * wave(p), -0.05, 0]},
        "head": {"rotation": lambda p: [-15, -8.0 * wave(p), -6.0 * wave(p)]},
        "arm_l": {"rotation": lambda p: [35 * wave(p), 0, -20]},
        "arm_r": {"rotation": lambda p: [-35 * wave(p), 0, 20]},
        "leg_l": {"rotation": lambda p: [10, 0, -22 * max(0.0, wave(p))]},
        "leg_r": {"rotation": lambda p: [10, 0, 22 * max(0.0, -wave(p))]},
    })


def leodu():
    """Hand over hand along the bars: arms reach up in turn, the legs hang and swing."""
    return clip(0.9, {
        "torso": {"rotation": lambda p: [5 * wave(p, 2), 0, 6 * wave(p)],
                  "position": lambda p: [0, 0.05 * abs(math.cos(TAU * p)), 0]},
        "head": {"rotation": lambda p: [-20, 0, 0]},
        "arm_l": {"rotation": lambda p: [-165 + 20 * wave(p), 0, -8]},
        "arm_r": {"rotation": lambda p: [-165 - 20 * wave(p), 0, 8]},
        "leg_l": {"rotation": lambda p: [-20 + 12 * wave(p, shift=0.2), 0, -4]},
        "leg_r": {"rotation": lambda p: [-20 - 12 * wave(p, shift=0.2), 0, 4]},
    })


def stilts():
    """Tall, stiff steps with the arms out for balance."""
    return clip(1.1, {
        "torso": {"rotation": lambda p: [4, 0, 5 * wave(p)],
                  "position": lambda p: [0, 0.04 * abs(math.cos(TAU * p)), 0]},
        "head": {"rotation": lambda p: [0, 0, -4 * wave(p)]},
        "arm_l": {"rotation": lambda p: [10 * wave(p), 0, -70 + 12 * wave(p)]},
        "arm_r": {"rotation": lambda p: [-10 * wave(p), 0, 70 + 12 * wave(p)]},
        "leg_l": {"rotation": lambda p: [-22 * wave(p), 0, 0]},
        "leg_r": {"rotation": lambda p: [22 * wave(p), 0, 0]},
    })


def fly():
    """Flying flat out, arms stretched ahead, legs trailing, a slow bank from side to side."""
    return clip(1.6, {
        "torso": {"rotation": lambda p: [80, 0, 10 * wave(p)],
                  "position": lambda p: [0, 0.08 * wave(p), 0]},
        "head": {"rotation": lambda p: [-60, 0, 0]},
        "arm_l": {"rotation": lambda p: [-170, 0, -12 + 4 * wave(p)]},
        "arm_r": {"rotation": lambda p: [-170, 0, 12 - 4 * wave(p)]},
        "leg_l": {"rotation": lambda p: [86 + 6 * wave(p, 2), 0, -4]},
        "leg_r": {"rotation": lambda p: [86 - 6 * wave(p, 2), 0, 4]},
    })


def bo():
    """A bear crawl: the body level at hip height, straight arms and legs walking in diagonal
    pairs beneath it."""
    return clip(0.8, {
        "torso": {"rotation": lambda p: [85, 5 * wave(p), 0],
                  "position": lambda p: [0, 0.03 * abs(math.cos(TAU * p)), 0]},
        "head": {"rotation": lambda p: [-70, 0, 0]},
        "arm_l": {"rotation": lambda p: [-85 + 25 * wave(p), 0, -6]},
        "arm_r": {"rotation": lambda p: [-85 - 25 * wave(p), 0, 6]},
        "leg_l": {"rotation": lambda p: [-25 * wave(p), 0, 0]},
        "leg_r": {"rotation": lambda p: [25 * wave(p), 0, 0]},
    })


def roof():
    """Walking with both hands up, holding the roof overhead."""
    return clip(0.7, {
        "torso": {"rotation": lambda p: [4, 3 * wave(p), 0],
                  "position": lambda p: [0, 0.04 * abs(math.cos(TAU * p)), 0]},
        "head": {"rotation": lambda p: [-8, 0, 0]},
        "arm_l": {"rotation": lambda p: [-170 + 4 * wave(p), 0, -18]},
        "arm_r": {"rotation": lambda p: [-170 - 4 * wave(p), 0, 18]},
        "leg_l": {"rotation": lambda p: [-30 * wave(p), 0, 0]},
        "leg_r": {"rotation": lambda p: [30 * wave(p), 0, 0]},
    })


def win():
    """Cheering on the podium: small hops with both arms waving high."""
    hop = lambda p: 0.18 * abs(math.sin(TAU * p))
    return clip(0.8, {
        "torso": {"position": lambda p: [0, hop(p), 0],
                  "rotation": lambda p: [-4, 0, 6 * wave(p)]},
        "head": {"rotation": lambda p: [-12, 10 * wave(p), 0]},
        "arm_l": {"rotation": lambda p: [0, 0, -150 - 20 * wave(p, 2)]},
        "arm_r": {"rotation": lambda p: [0, 0, 150 - 20 * wave(p, 2)]},
        "leg_l": {"rotation": lambda p: [-14 * abs(math.sin(TAU * p)), 0, -6]},
        "leg_r": {"rotation": lambda p: [-14 * abs(math.sin(TAU * p)), 0, 6]},
    })


def attack():
    """One punch with the right arm and back (a one-shot for the music runner)."""
    def arm(p):
        reach = math.sin(math.pi * min(1.0, p / 0.7))  # out and back within the first 70 %
        return [-90 * reach, 0, 8 - 8 * reach]
    return clip(0.4, {
        "torso": {"rotation": lambda p: [6, -25 * math.sin(math.pi * min(1.0, p / 0.7)), 0]},
        "arm_r": {"rotation": arm},
        "arm_l": {"rotation": lambda p: [-30, 0, -10]},
    }, steps=8, loop=False)


# ---- Pets -------------------------------------------------------------------------------------
# A pet stands on four legs: arm_l and arm_r are its front legs, leg_l and leg_r its hind legs.

def pet_idle():
    return clip(1.6, {
        "torso": {"position": lambda p: [0, 0.02 * (1 - math.cos(TAU * p)), 0]},
        "head": {"rotation": lambda p: [6 * wave(p, 2), 12 * wave(p), 0]},
    }, steps=12)


def pet_run():
    """A quick trot: diagonal legs move together, the body bounces twice a step."""
    return clip(0.36, {
        "torso": {"position": lambda p: [0, 0.05 * abs(math.cos(TAU * p)), 0],
                  "rotation": lambda p: [3 * wave(p, 2), 0, 0]},
        "head": {"rotation": lambda p: [-5 * wave(p, 2), 0, 0]},
        "arm_l": {"rotation": lambda p: [35 * wave(p), 0, 0]},
        "leg_r": {"rotation": lambda p: [35 * wave(p), 0, 0]},
        "arm_r": {"rotation": lambda p: [-35 * wave(p), 0, 0]},
        "leg_l": {"rotation": lambda p: [-35 * wave(p), 0, 0]},
    })


CLIPS = {
    "idle": idle, "run": run, "push": push, "swimming": swimming, "Skates": skates,
    "LeoDu": leodu, "Stilts": stilts, "Fly": fly, "Bo": bo, "Rush": rush, "Roof": roof,
    "win": win, "attack": attack, "pet_idle": pet_idle, "pet_run": pet_run,
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, make in CLIPS.items():
        data = make()
        lines = ['{"length": %s, "loop": %s, "interpolation": "linear",' % (
            data["length"], "true" if data["loop"] else "false"), ' "parts": {']
        parts = list(data["parts"].items())
        for i, (part, channels) in enumerate(parts):
            chans = []
            for channel, keys in channels.items():
                chans.append('    "%s": %s' % (channel, json.dumps(keys, separators=(",", ":"))))
            lines.append('  "%s": {\n%s}%s' % (part, ",\n".join(chans), "," if i + 1 < len(parts) else ""))
        lines.append("}}")
        with open(os.path.join(OUT, name + ".json"), "w") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
