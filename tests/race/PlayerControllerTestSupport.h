#pragma once
// The hero on a small course (tests/fixtures/race/HeroStage.json): a red block in front of it
// with its end at z = 20, a blue block beside it, red and yellow crossing pieces to the left,
// three stages with slots (three of stage 0's in the hero's reach), and the podium ahead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Joystick.h"
#include "race/BoxPush.h"
#include "race/ControlGame.h"
#include "race/Dumble_position.h"
#include "race/Dumble_type.h"
#include "race/PlayerController.h"
#include "race/RegisterGameTypes.h"
#include "race/SubLevelDetails.h"
#include "support/LogLines.h"
#include "support/SceneHarness.h"

// Runs the code inside it as a physics step would (the step's time is the fixed step).
struct FixedStep {
    FixedStep() { Time::begin_fixed_step(); }
    ~FixedStep() { Time::end_fixed_step(); }
};

class HeroStage {
public:
    explicit HeroStage(bool started = true) {
        Log::set_stderr_enabled(false);  // the fixture's stages have no pushers of their own
        EXPECT_TRUE(h.load_file("tests/fixtures/race/HeroStage.json")) << h.last_error();
        hero = h.get<PlayerController>("hero");
        if (started) start();
    }
    ~HeroStage() { Log::set_stderr_enabled(true); }

    /// Runs start-up (the first frames).
    void start() { h.step(2); }

    /// Stops the hero's own physics step, so a test can call its steps one by one.
    void hold() { hero->gameRun = false; }

    SubLevelDetails* stage(int i) { return h.get<SubLevelDetails>("stage" + std::to_string(i)); }
    void set_kind(int kind) { stage(hero->actual_sub_level)->indexGround = kind; }

    /// Places a dumbbell of a colour in a slot, as the level controller does.
    Dumble_type* place(const std::string& slot_id, dumbel_color clr) {
        GameObject* slot = h.object(slot_id);
        auto* pos = slot->get_component<Dumble_position>();
        pos->is_empty = false;
        GameObject* tpl = stage(0)->dumbel.get();
        GameObject* d = h.world().instantiate(tpl, slot->transform()->position(),
                                              tpl->transform()->rotation(), slot->transform());
        auto* dt = d->get_component<Dumble_type>();
        dt->color = clr;
        return dt;
    }

    /// Red dumbbells lying in the slots of stage i.
    int red_in_stage(int i) {
        int n = 0;
        for (auto& slot : stage(i)->list_positions)
            for (Transform* c : slot->transform()->children())
                if (auto* d = c->game_object()->get_component<Dumble_type>())
                    n += d->color == dumbel_color::red && !d->is_taken;
        return n;
    }

    /// Puts the hero at a place, facing along `forward`.
    void put_hero(const Vec3& at, const Vec3& forward = Vec3(0, 0, 1)) {
        hero->transform()->set_position(at);
        hero->transform()->set_rotation(math::look_rotation(glm::normalize(forward)));
    }

    /// Sets the stick for direct calls (not through frames).
    void stick(float x, float y) { hero->joystick->set_from_stick(Vec2(x, y)); }

    Transform* box() { return h.object("box")->transform(); }

    SceneHarness h{register_game_types};
    PlayerController* hero = nullptr;
};
