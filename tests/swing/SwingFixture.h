#pragma once
// A hero (tagged "Player", yaw 30) and an "Enemy" beside it, each with a PlayerSwing, a web
// line and a switched-off PlayerController that only carries isSwing_Hook; the
// "SwingAreaControl" with the two hidden swing areas (radius 5, turning at 45 degrees, 60
// degrees per second); the hook "RootRopeHook". Parts can be left out to make a broken level.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/LineRenderer.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"
#include "swing/PlayerSwing.h"
#include "swing/SwingArea.h"

struct SwingOptions {
    bool hero_grounded = false;
    bool hero_hook = true;  // the hero's isSwing_Hook
    bool enemy_grounded = true;  // the enemy stands unless a case lifts it
    bool control = true;  // the "SwingAreaControl" object
    bool bobs = true;  // the areas' first children
    bool hook = true;  // "RootRopeHook"
};

inline nlohmann::json swing_fixture(const SwingOptions& o) {
    using nlohmann::json;
    auto character = [&](const char* id, const char* name, bool player, bool grounded, bool hook,
                         json position) {
        json c = {{"id", id},
                  {"name", name},
                  {"position", position},
                  {"rotation", {0, player ? 30 : 0, 0}},
                  {"components",
                   {{{"type", "PlayerController"},
                     {"enabled", false},
                     {"fields", {{"isSwing_Hook", hook}}}},
                    {{"type", "PlayerSwing"},
                     {"fields",
                      {{"isPlayer", player},
                       {"isGrounded", grounded},
                       {"webPoint", {{"ref", std::string(id) + "_wp"}}}}}},
                    {{"type", "LineRenderer"}, {"enabled", false}}}},
                  {"children", {{{"id", std::string(id) + "_wp"}, {"position", {0, 0.5, 0}}}}}};
        if (player) c["tag"] = "Player";
        return c;
    };
    auto area = [&](const char* id, bool player) {
        json a = {
            {"id", id},
            {"name", id},
            {"active", false},
            {"components",
             {{{"type", "SwingArea"},
               {"fields",
                {{"isPlayer", player}, {"radius", 5}, {"angle", 45.0}, {"maxSpeed", 60.0}}}}}}};
        if (o.bobs) {
            a["children"] = {{{"id", std::string(id) + "_bob"}, {"name", "Bob"}}};
            a["components"][0]["fields"]["bob"] = {{"ref", std::string(id) + "_bob"}};
        }
        return a;
    };
    json objects = {character("hero", "Player", true, o.hero_grounded, o.hero_hook, {0, 1, 0}),
                    character("enemy", "Enemy", false, o.enemy_grounded, true, {3, 1, 0}),
                    area("area_hero", true), area("area_enemy", false)};
    if (o.control)
        objects.push_back({{"id", "control"},
                           {"name", "SwingAreaControl"},
                           {"components",
                            {{{"type", "SwingAreaControl"},
                              {"fields",
                               {{"ObjectSwingArea", {{"ref", "area_hero"}}},
                                {"ObjectSwingAreaEnemy", {{"ref", "area_enemy"}}}}}}}}});
    if (o.hook)
        objects.push_back({{"id", "hook"}, {"name", "RootRopeHook"}, {"position", {0, 7, 2}}});
    return {{"objects", objects}};
}

struct SwingScene {
    SceneHarness h{register_game_types};
    PlayerSwing* hero = nullptr;
    PlayerSwing* enemy = nullptr;

    explicit SwingScene(const SwingOptions& o = {}) {
        EXPECT_TRUE(h.load_text(swing_fixture(o).dump())) << h.last_error();
        hero = h.get<PlayerSwing>("hero");
        enemy = h.get<PlayerSwing>("enemy");
    }
    GameObject* area_hero() { return h.object("area_hero"); }
    GameObject* area_enemy() { return h.object("area_enemy"); }
    SwingArea* pendulum(const char* id) { return h.get<SwingArea>(id); }
    LineRenderer* web(const char* id) { return h.get<LineRenderer>(id); }
    /// Holds a key from the next frame on, until let_go().
    static void hold_key(Key k) { Input::state().keys_held.push_back(k); }
    static void let_go() { Input::state().keys_held.clear(); }
};
