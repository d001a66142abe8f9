#!/bin/sh
# Regenerates the screenshots in docs/ from the built game, under SDL's offscreen driver (no
# display server needed). Frames there are exactly 1/60 s of game time, so a seeded run shows
# the same screens at the same times on every machine.
#   tools/take_screenshots.sh [path/to/kestrovan]   (default build/release/src/kestrovan)
# Takes about 2 minutes on two cores with software GL.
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
# screen of level 1 with the name typed (8.5-9.2 s), the roulette (9.3-13 s), the race (at 20 s
# the hero pushes its first block), then the win panel paying its coins with the new-hero popup.
# A headless run of the same seed (which plays exactly as the windowed one) finds when the first
# race's pay-out is made.
"$GAME" --headless --data-dir "$WORK/probe_win" --seed 2 --autoplay \
    --trace "$WORK/win.trace" --seconds 150 2>/dev/null
PAID=$(sed -n 's/.*"time":\([0-9.]*\),"event":"coins_changed","by":"win".*/\1/p' "$WORK/win.trace" | head -n 1)
[ -n "$PAID" ] || { echo "the bot did not win the first race; no win panel taken" >&2; exit 1; }
WIN=$(awk -v t="$PAID" 'BEGIN { printf "%.1f", t + 2.0 }')  # every icon paid, Next shown
"$GAME" --data-dir "$WORK/win" --seed 2 --autoplay --seconds "$WIN" \
    --screenshot 3:"$OUT/splash.png" \
    --screenshot 7:"$OUT/loading.png" \
    --screenshot 9.15:"$OUT/start_screen.png" \
    --screenshot 12.5:"$OUT/roulette.png" \
    --screenshot 20:"$OUT/race.png" \
    --screenshot "$WIN":"$OUT/win_panel.png"

# A race the hero loses: Play is pressed, then the stick is never touched, so an opponent wins.
# The race's length follows the opponents' tuning, so a headless run of the same seed and input
# (which plays exactly as the windowed one) finds the end first. The lose panel comes 2 s after
# the end under the race end's interstitial, which holds game time until its close button is
# pressed: the windowed run presses it once it shows and ends by frame count.
cat > "$WORK/lose_probe.json" <<'JSON'
{"events": [
  {"frame": 540, "pointer": [270, 750], "held": true},
  {"frame": 546, "pointer": [270, 750], "held": false}
]}
JSON
"$GAME" --headless --data-dir "$WORK/probe" --seed 2 --input "$WORK/lose_probe.json" \
    --trace "$WORK/lose.trace" --seconds 150 2>/dev/null
grep -q '"event":"race_result".*"result":"lose"' "$WORK/lose.trace" ||
    { echo "the hero did not lose the scripted race; no lose panel taken" >&2; exit 1; }
AD=$(sed -n 's/.*"frame":\([0-9]*\),"time":\([0-9.]*\),"event":"ad_shown","format":"interstitial".*/\1 \2/p' "$WORK/lose.trace" | head -n 1)
[ -n "$AD" ] || { echo "no interstitial at the race end; no lose panel taken" >&2; exit 1; }
AD_FRAME=${AD% *}
AD_TIME=${AD#* }
CLOSE=$((AD_FRAME + 340))  # its close button (top right) shows 5 s after it
cat > "$WORK/lose.json" <<JSON
{"events": [
  {"frame": 540, "pointer": [270, 750], "held": true},
  {"frame": 546, "pointer": [270, 750], "held": false},
  {"frame": $CLOSE, "pointer": [484, 50], "held": true},
  {"frame": $((CLOSE + 2)), "pointer": [484, 50], "held": false}
]}
JSON
SHOT=$(awk -v t="$AD_TIME" 'BEGIN { printf "%.2f", t + 0.6 }')
"$GAME" --data-dir "$WORK/lose" --seed 2 --input "$WORK/lose.json" --frames $((CLOSE + 60)) \
    --screenshot "$SHOT":"$OUT/lose_panel.png"

# A swing level (shown level 5) from a fresh start: the hero runs off the ledge onto its web and
# the bot lets go over the gap. A headless run of the same seed finds when the swing starts; the
# picture is taken a second later, with the hero high on the web over the gap.
"$GAME" --headless --data-dir "$WORK/probe_swing" --level 4 --seed 2 --autoplay \
    --trace "$WORK/swing.trace" --seconds 40 2>/dev/null
SWUNG=$(sed -n 's/.*"time":\([0-9.]*\),"event":"swing_started".*"who":"hero".*/\1/p' "$WORK/swing.trace" | head -n 1)
[ -n "$SWUNG" ] || { echo "the hero did not swing; no swing picture taken" >&2; exit 1; }
SWING=$(awk -v t="$SWUNG" 'BEGIN { printf "%.2f", t + 1.0 }')
"$GAME" --data-dir "$WORK/swing" --level 4 --seed 2 --autoplay --seconds "$SWING" \
    --screenshot "$SWING":"$OUT/swing.png"

# The shop, opened directly: the hero page of a fresh install; the pet page at shown level 6
# (three pets available), reached with the next-page button; the skin menu behind SKINS.
cat > "$WORK/pets.json" <<'JSON'
{"events": [{"t": 0.8, "pointer": [502, 720], "held": true}, {"t": 0.9, "pointer": [502, 720], "held": false}]}
JSON
cat > "$WORK/skins.json" <<'JSON'
{"events": [{"t": 0.8, "pointer": [90, 130], "held": true}, {"t": 0.9, "pointer": [90, 130], "held": false}]}
JSON
"$GAME" --data-dir "$WORK/shop" --scene Shop --seconds 1.6 --screenshot 1.5:"$OUT/shop_heroes.png"
"$GAME" --data-dir "$WORK/shop_pets" --scene Shop --level 5 --input "$WORK/pets.json" \
    --seconds 3.2 --screenshot 3:"$OUT/shop_pets.png"
"$GAME" --data-dir "$WORK/skins" --scene Shop --input "$WORK/skins.json" --seconds 2.2 \
    --screenshot 2:"$OUT/skin_menu.png"
# The music bonus level (shown level 3): the tap-to-start overlay before the bot taps, the run
# with the visualiser, and the result panel after the song is won. A headless run of the same
# seed finds when the song ends.
"$GAME" --headless --data-dir "$WORK/probe_bonus" --scene LevelBonus --level 2 --seed 1 \
    --autoplay --trace "$WORK/bonus.trace" --seconds 120 2>/dev/null
WON=$(sed -n 's/.*"time":\([0-9.]*\),"event":"bonus_result".*"result":"win".*/\1/p' "$WORK/bonus.trace" | head -n 1)
[ -n "$WON" ] || { echo "the bot did not win the bonus song; no result panel taken" >&2; exit 1; }
RESULT=$(awk -v t="$WON" 'BEGIN { printf "%.2f", t + 0.45 }')
"$GAME" --data-dir "$WORK/bonus" --scene LevelBonus --level 2 --seed 1 --autoplay \
    --seconds "$RESULT" \
    --screenshot 0.4:"$OUT/bonus_start.png" \
    --screenshot 14:"$OUT/bonus_run.png" \
    --screenshot "$RESULT":"$OUT/bonus_result.png"

# The reminder's toast: a reminder left from an earlier start falls due 1 s into this one (the
# clock setting starts the wall clock just before it), over the splash of a first start.
mkdir -p "$WORK/toast"
cat > "$WORK/toast/notifications.jsonl" <<'JSON'
{"kind": "channel", "id": "channel_id", "name": "Default Channel", "description": "Generic notifications", "importance": 4}
{"kind": "notification", "id": 1, "channel": "channel_id", "title": "Kestrovan!", "text": "New York in under threat from city-wide and Super Heroes can stop it!", "small_icon": "icon_small", "large_icon": "icon_large", "fire_time_ms": 1798155000000}
JSON
echo '{"clock": {"start_unix_ms": 1798154999000}}' > "$WORK/toast.settings.json"
"$GAME" --data-dir "$WORK/toast" --seed 2 --settings "$WORK/toast.settings.json" --seconds 2 \
    --screenshot 2:"$OUT/reminder_toast.png"

# The pause menu: Play, then the pause button mid-race (frames, as game time stands still while
# paused; the run ends by frame count for the same reason).
cat > "$WORK/pause.json" <<'JSON'
{"events": [
  {"frame": 30, "pointer": [270, 750], "held": true},
  {"frame": 32, "pointer": [270, 750], "held": false},
  {"frame": 900, "pointer": [62, 50], "held": true},
  {"frame": 902, "pointer": [62, 50], "held": false}
]}
JSON
"$GAME" --data-dir "$WORK/pause" --scene GamePlay --seed 3 --input "$WORK/pause.json" \
    --frames 930 --screenshot 15.02:"$OUT/pause_menu.png"

# The video buttons while no rewarded video is ready: ads that never fill. Without the boost's
# video the bot's race runs longer, so a headless run of the same settings finds its pay-out.
sed 's/"fill_rate": 1.0/"fill_rate": 0.0/' assets/settings.json > "$WORK/noads.json"
"$GAME" --headless --data-dir "$WORK/probe_noads" --seed 2 --autoplay --settings "$WORK/noads.json" \
    --trace "$WORK/noads.trace" --seconds 150 2>/dev/null
PAID=$(sed -n 's/.*"time":\([0-9.]*\),"event":"coins_changed","by":"win".*/\1/p' "$WORK/noads.trace" | head -n 1)
[ -n "$PAID" ] || { echo "the bot did not win without ads; no dimmed win panel taken" >&2; exit 1; }
NOADS_WIN=$(awk -v t="$PAID" 'BEGIN { printf "%.1f", t + 2.0 }')
"$GAME" --data-dir "$WORK/noads" --seed 2 --autoplay --settings "$WORK/noads.json" \
    --seconds "$NOADS_WIN" --screenshot 16:"$OUT/video_buttons_dimmed.png" \
    --screenshot "$NOADS_WIN":"$OUT/win_video_dimmed.png"

# Ads on a first start (seed 3, the bot playing): the first race end's interstitial and the
# first rewarded video the bot asks for (the boost, in the first race), which it watches. Game
# time stands still while a full-screen ad covers the screen, so each picture is taken in the
# frame the ad appears, its countdown full; a headless run of the same seed finds that frame.
# The race with the banner is race.png above.
"$GAME" --headless --data-dir "$WORK/probe_ads" --seed 3 --autoplay \
    --trace "$WORK/ads.trace" --seconds 200 2>/dev/null
ad_time() {
    T=$(sed -n 's/.*"time":\([0-9.]*\),"event":"ad_shown","format":"'"$1"'".*/\1/p' "$WORK/ads.trace" | head -n 1)
    [ -n "$T" ] || { echo "no $1 ad was shown; no picture of it taken" >&2; exit 1; }
    awk -v t="$T" 'BEGIN { printf "%.3f", t - 0.005 }'
}
INTER=$(ad_time interstitial)
REWARD=$(ad_time rewarded)
LAST=$(awk -v a="$INTER" -v b="$REWARD" 'BEGIN { print (a > b ? a : b) }')
"$GAME" --data-dir "$WORK/ads" --seed 3 --autoplay --seconds "$LAST" \
    --screenshot "$INTER":"$OUT/interstitial.png" \
    --screenshot "$REWARD":"$OUT/rewarded.png"

echo "screenshots written to $OUT/"
