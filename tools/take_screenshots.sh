#!/bin/sh
# Regenerates the screenshots in docs/ from the built game, under SDL's offscreen driver (no
# display server needed). Frames there are exactly 1/60 s of game time, so a seeded run shows
# the same screens at the same times on every machine.
#   tools/take_screenshots.sh [path/to/kestrovan]   (default build/release/src/kestrovan)
# Takes about 7 minutes on two cores with software GL.
set -eu
cd "$(dirname "$0")/.."
GAME=${1:-build/release/src/kestrovan}
OUT=docs
[ -x "$GAME" ] || { echo "no game at $GAME; build it: cmake --build build/release --target kestrovan" >&2; exit 1; }
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT INT TERM
export SDL_VIDEODRIVER=offscreen LP_NUM_THREADS=${LP_NUM_THREADS:-2}

# A first start on a fresh data dir, the bot playing: splash (0-6 s), loading (6-8 s), the start
# screen of level 1 with the name typed (8-10 s), the roulette (10-12.5 s), the race, the
# podium and the win panel paying its coins with the new-hero popup (53-56 s).
"$GAME" --data-dir "$WORK/win" --seed 2 --autoplay --seconds 56 \
    --screenshot 3:"$OUT/splash.png" \
    --screenshot 7:"$OUT/loading.png" \
    --screenshot 9.9:"$OUT/start_screen.png" \
    --screenshot 12.5:"$OUT/roulette.png" \
    --screenshot 16:"$OUT/race.png" \
    --screenshot 55.5:"$OUT/win_panel.png"

# A race the hero loses: Play is pressed, then the stick is never touched, so the blue racer
# wins (106 s); the lose panel follows after its wait.
cat > "$WORK/lose.json" <<'JSON'
{"events": [
  {"t": 9.0, "pointer": [270, 750], "held": true},
  {"t": 9.1, "pointer": [270, 750], "held": false}
]}
JSON
"$GAME" --data-dir "$WORK/lose" --seed 2 --input "$WORK/lose.json" --seconds 112 \
    --screenshot 111.5:"$OUT/lose_panel.png"
echo "screenshots written to $OUT/"
