#!/usr/bin/env python3
"""Runs every asset generator of tools/ on a copy of the repository's tools/ and assets/ and
compares what it writes with the committed files. A difference means a generator was changed
without committing its output (or the output was edited by hand). Exit status 1 on a difference.

Usage: tools/check_generated.py [REPO]
"""
import filecmp
import os
import shutil
import subprocess
import sys
import tempfile

# Generators in the order they depend on each other (the race scene reads the hero and
# opponent prefabs). A generator that another one calls is not run on its own.
GENERATORS = [
    "gen_sprites.py",
    "gen_flags.py",
    "gen_anim.py",
    "gen_hero_prefabs.py",
    "gen_opponents.py",
    "gen_race_ui.py",
    "gen_race_scene.py",  # also writes the swing scene (gen_swing_scene.py)
    "gen_shop_scene.py",
    "gen_bonus_scene.py",
    "gen_ads_ui.py",
    "gen_notification_icons.py",
    "gen_sounds.py",
]


def tree_files(root):
    out = set()
    for base, _, files in os.walk(root):
        for name in files:
            out.add(os.path.relpath(os.path.join(base, name), root))
    return out


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    with tempfile.TemporaryDirectory(prefix="kestrovan-gen-") as tmp:
        for sub in ("tools", "assets"):
            shutil.copytree(os.path.join(repo, sub), os.path.join(tmp, sub), symlinks=True)
        for gen in GENERATORS:
            script = os.path.join(tmp, "tools", gen)
            if not os.path.exists(script):
                continue
            run = subprocess.run([sys.executable, script], cwd=tmp, capture_output=True, text=True)
            if run.returncode != 0:
                print(f"{gen} failed ({run.returncode}):\n{run.stderr}", file=sys.stderr)
                return 1
        committed = os.path.join(repo, "assets")
        regenerated = os.path.join(tmp, "assets")
        differ = []
        for rel in sorted(tree_files(regenerated) | tree_files(committed)):
            a, b = os.path.join(committed, rel), os.path.join(regenerated, rel)
            if not os.path.exists(a):
                differ.append(f"new, not committed: assets/{rel}")
            elif not os.path.exists(b):
                continue  # hand-made data (settings, scenes no generator writes)
            elif not filecmp.cmp(a, b, shallow=False):
                differ.append(f"differs from its generator: assets/{rel}")
        for line in differ:
            print(line, file=sys.stderr)
        return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
