#pragma once
// RealRace: the committed race scene "GamePlay" at a level, with Play pressed and the race under
// way (the joystick shown), and the trace written to the harness's folder so a test can read
// the events of the race.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "flow/StoreKeys.h"
#include "flow/UiManager2.h"
#include "game/EngineNames.h"
#include "opponents/AiPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/store/Prefs.h"
#include "race/ControlGame.h"
#include "race/PlayerController.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

struct RealRace {
    SceneHarness h{register_game_types};
    std::string trace;
    PlayerController* hero = nullptr;

    explicit RealRace(int level = 0) {
        trace = h.data_dir() + "/trace.jsonl";
        Trace::open(trace);
        Prefs::set_int(StoreKeys::FIRSTTIME_GENARAL, 0);
        Prefs::set_int(StoreKeys::LEVEL_GENERAL, level);
        EXPECT_TRUE(h.load_scene("GamePlay")) << h.last_error();
        h.step();
        hero = h.get<PlayerController>("hero");
        UiManager2::instance->BTN_Play(h.object("btn_play"));
        for (int i = 0; i < 600 && !h.object("joystick")->active_in_hierarchy(); ++i) h.step();
        EXPECT_TRUE(h.object("joystick")->active_in_hierarchy()) << "the race never began";
    }
    ~RealRace() {
        h.release_stick();
        Trace::close();
    }

    AiPlayer* opponent(const std::string& colour) { return h.get<AiPlayer>("ai_" + colour); }
    SubLevelDetails* stage(int i) { return ControlGame::instance->sublvl[size_t(i)].get(); }

    /// Puts the hero at a place (a teleport the character controller takes over).
    void put_hero(const Vec3& at) { hero->transform()->set_position(at); }

    /// The trace events of this name, in order.
    std::vector<nlohmann::json> events(const std::string& name) const {
        std::ifstream in(trace);
        std::vector<nlohmann::json> out;
        for (std::string line; std::getline(in, line);) {
            auto e = nlohmann::json::parse(line);
            if (e.value("event", "") == name) out.push_back(e);
        }
        return out;
    }
};
