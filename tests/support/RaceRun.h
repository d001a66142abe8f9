#pragma once
// RaceRun: one race of the real game at a stored level and seed, booted from the splash as the
// app boots, in game time. The play button is pressed once; then either the bots play the hero
// (the hero bot and the swing bot, through input only), or nobody does and the hero stands
// still, so the three opponents race alone. It reports when the race began (the joystick came
// on screen), who finished first and when, and when each opponent entered its last stage. Used
// by the opponent pace test and the race-table bench; it needs the game's library (kv_game).
#include <array>
#include <string>

#include "autoplay/HeroBot.h"
#include "autoplay/SwingBot.h"
#include "flow/StoreKeys.h"
#include "flow/UiManager2.h"
#include "game/EngineNames.h"
#include "opponents/AiPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Joystick.h"
#include "race/ControlGame.h"
#include "race/PlayerController.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

namespace race_run {

struct Result {
    bool raced = false;  // the race began
    std::string winner = "nobody";  // "red" for the hero, else the opponent's colour
    double race_seconds = 0.0;  // from the race's start to the first finish
    std::string kinds;  // the stage kinds laid out, e.g. "015"
    // Seconds from the race's start at which each opponent entered its third stage (-1: never).
    std::array<double, 3> last_stage_at{-1.0, -1.0, -1.0};
    // Per opponent: its drain rate, and how often it set off for its piece (one a stage when
    // it never runs short of mass).
    std::array<float, 3> drain{0.0f, 0.0f, 0.0f};
    std::array<int, 3> trips{0, 0, 0};
    std::array<std::string, 3> colour;
};

inline Result run(int level, uint64_t seed, bool bot, double max_seconds = 300.0) {
    SceneHarness h(register_game_types, seed);
    Result r;
    // The bots that race: the hero bot on the stick, the swing bot on the release button. The
    // menus are pressed here, and no video is taken (a speed boost is not the pace to beat).
    HeroBot hero_bot;
    SwingBot swing_bot;
    if (bot)
        h.loop().add_hook(kv::FramePhase::input, [&hero_bot, &swing_bot](float) {
            const bool on_screen = GameObject::find_object_of_type<Joystick>() != nullptr;
            if (on_screen) swing_bot.poll();
            if (!on_screen || !hero_bot.poll()) {
                Input::state().has_stick = false;
                Input::state().stick = Vec2(0.0f);
            }
        });
    if (!h.load_scene("Splash")) return r;
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, level);
    bool pressed = false;
    double start = -1.0;
    std::array<bool, 3> going{false, false, false};
    const int max_frames = int((max_seconds + 20.0) * 60.0);
    for (int f = 0; f < max_frames; ++f) {
        h.step();
        const double now = Time::time();
        ControlGame* cg = ControlGame::instance.get();
        PlayerController* hero = cg ? GameObject::find_object_of_type<PlayerController>() : nullptr;
        if (!cg || !hero) continue;  // the splash, the loading scene
        if (!pressed && UiManager2::instance) {
            UiManager2::instance->BTN_Play(nullptr);
            pressed = true;
        }
        if (start < 0.0) {
            if (!GameObject::find_object_of_type<Joystick>()) continue;
            start = now;
            r.raced = true;
            for (const auto& s : cg->sublvl) r.kinds += s ? std::to_string(s->indexGround) : "?";
        }
        int i = 0;
        for (const Ref<AiPlayer>& ai : cg->ai_player_list) {
            if (i < 3 && ai) {
                if (ai->actual_sub_level >= 2 && r.last_stage_at[i] < 0.0)
                    r.last_stage_at[i] = now - start;
                r.drain[size_t(i)] = ai->speed_decrease_push;
                r.colour[size_t(i)] = dumbel_color_name(ai->dumbel_clr);
                if (ai->is_going_push && !going[size_t(i)]) r.trips[size_t(i)]++;
                going[size_t(i)] = ai->is_going_push;
            }
            ++i;
        }
        if (hero->to_podium ||
            (!hero->gameRun && hero->actual_sub_level >= int(cg->sublvl.size()))) {
            r.winner = dumbel_color_name(hero->dumbel_clr);
            r.race_seconds = now - start;
            return r;
        }
        for (const Ref<AiPlayer>& ai : cg->ai_player_list)
            if (ai && !ai->gameRun && ai->actual_sub_level >= 3) {
                r.winner = dumbel_color_name(ai->dumbel_clr);
                r.race_seconds = now - start;
                return r;
            }
        if (now - start > max_seconds) break;
    }
    r.race_seconds = start < 0.0 ? 0.0 : Time::time() - start;
    return r;
}

}  // namespace race_run
