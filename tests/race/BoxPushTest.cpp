/*
 * Loads a small course from JSON text, calls the movement methods of BoxPush by hand and checks
 * where the block ends up. The setup helper places the hero, loads the scene and runs one frame,
 * so start-up has filled the component's fields before a test reads or changes them. The leap
 * cases reload the scene each time, because a leap leaves the block away from z = 0.
 */
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "race/BoxPush.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
// A hero at z = hero_z and a block at z = 0 whose end lies at z = 10.
const char* kFixture = R"({"objects": [
  {"id": "hero", "name": "Player", "tag": "Player", "position": [0, 0, %HERO%]},
  {"id": "end", "name": "End", "position": [0, 0, 10]},
  {"id": "box", "name": "Box", "position": [0, 1, 0],
   "components": [{"type": "BoxPush", "fields": {"finish_pos": {"ref": "end"}}}]}]})";

BoxPush* setup(SceneHarness& h, float hero_z) {
    std::string text = kFixture;
    // The 6 is the length of %HERO%; a hero_z of 9.5 goes in as 9.500000, still a valid JSON
    // number.
    text.replace(text.find("%HERO%"), 6, std::to_string(hero_z));
    EXPECT_TRUE(h.load_text(text)) << h.last_error();
    h.step();
    return h.get<BoxPush>("box");
}

// Ends the fixed step in its destructor, so a test that returns early cannot leave it open for the
// next one.
struct FixedStepScope {
    FixedStepScope() { Time::begin_fixed_step(); }
    ~FixedStepScope() { Time::end_fixed_step(); }
};
}  // namespace

TEST(BoxPush, StartTakesEndPointAndSpeed) {
    SceneHarness h(register_game_types);
    BoxPush* b = setup(h, 0);
    // The block stands at y = 1 and the end at y = 0, so a full 3D distance would be about 10.05;
    // 10 is the gap along z alone.
    EXPECT_FLOAT_EQ(b->max_dist, 10.0f);
    EXPECT_EQ(b->new_pos, Vec3(0, 0, 10));
    EXPECT_FLOAT_EQ(b->speed, 6.0f);
    EXPECT_EQ(b->player.get(), h.object("hero"));
}

TEST(BoxPush, PushingMovesSpeedTimesStepAndNeverOvershoots) {
    SceneHarness h(register_game_types);
    BoxPush* b = setup(h, 0);
    // Level with the block and 2.5 steps away: at 0.12 a call it reaches 0.12, 0.24, then 0.3
    // instead of 0.36, and stays there.
    b->new_pos = Vec3(0, 1, 0.3f);
    FixedStepScope fixed;
    b->pushing();
    EXPECT_NEAR(b->transform()->position().z, 0.12f, 1e-5);
    b->pushing();
    b->pushing();
    EXPECT_NEAR(b->transform()->position().z, 0.3f, 1e-6);
    b->pushing();
    EXPECT_NEAR(b->transform()->position().z, 0.3f, 1e-6);
}

// Each move with the hero at a given distance behind the end; "moves" is whether it leaps.
TEST(BoxPush, LeapsFollowTheHeroDistanceRule) {
    struct Case {
        const char* move;
        float hero_z;
        bool moves;
    };
    // The gap is 10 - hero_z: rush stays put at 0.5 and leaps at 0.9, while index 2 still leaps at
    // a gap of 0 and stops once the hero is past the end.
    const std::vector<Case> cases = {
        {"rush", 9.5f, false},   {"rush", 9.1f, true},     {"rush", 0.0f, true},
        {"index0", 9.5f, false}, {"index1", 9.19f, true},  {"index2", 9.5f, true},
        {"index2", 10.0f, true}, {"index2", 10.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.move) + " hero_z=" + std::to_string(c.hero_z));
        SceneHarness h(register_game_types);
        BoxPush* b = setup(h, c.hero_z);
        const std::string m = c.move;
        if (m == "rush") b->PushingRush();
        if (m == "index0") b->PushingRushByIndexSub(0);
        if (m == "index1") b->PushingRushByIndexSub(1);
        if (m == "index2") b->PushingRushByIndexSub(2);
        const float z = b->transform()->position().z;
        if (c.moves)
            EXPECT_GT(z, 0.0f);
        else
            EXPECT_FLOAT_EQ(z, 0.0f);
        // A leap is at most 10 per call: from 0 it reaches 10 only when the end is that close.
        EXPECT_LE(z, 10.0f);
    }
}

TEST(BoxPush, StiltsSetHeightFiveAndStepForward) {
    SceneHarness h(register_game_types);
    BoxPush* b = setup(h, 0);
    b->pushingStilts();
    EXPECT_FLOAT_EQ(b->transform()->position().y, 5.0f);
    EXPECT_NEAR(b->transform()->position().z, 0.12f, 1e-6);
    b->pushingStilts();
    EXPECT_NEAR(b->transform()->position().z, 0.24f, 1e-6);
}

TEST(BoxPush, InactiveMeansNoMoveOfAnyKind) {
    SceneHarness h(register_game_types);
    BoxPush* b = setup(h, 0);
    b->active_push = false;
    FixedStepScope fixed;
    b->pushing();
    b->PushingRush();
    b->PushingRushByIndexSub(2);
    b->pushingStilts();
    EXPECT_EQ(b->transform()->position(), Vec3(0, 1, 0));
}
