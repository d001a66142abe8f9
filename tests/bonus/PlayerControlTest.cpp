// The runner: forward run and steering by drags, boxes broken for coins once each, greetings,
// fragments and the note's removal, obstacles ending the run, and the end of all contacts.
#include <gtest/gtest.h>

#include "BonusTestSupport.h"
#include "flow/UnlockPlayerControl.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/MeshRenderer.h"

using namespace kv;

namespace {
// A note placed by the chart in the lane the runner stands nearest to, and its box.
Collider* note_box_ahead(BonusLevel& b) {
    b.chart->UpdateNoteGame();
    return BonusLevel::box_of(b.placed("Note").back());
}
}  // namespace

TEST(PlayerControl, StandsStillUntilTheTapThenRunsForwardAtItsSpeed) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    const Vec3 at = b.runner->transform()->position();
    b.h.step_seconds(1.0);
    EXPECT_EQ(b.runner->transform()->position(), at);
    EXPECT_FALSE(b.runner->isRun);
    b.tap_to_start();
    const float z = b.runner->transform()->position().z;
    b.h.step_seconds(1.0);
    EXPECT_TRUE(b.runner->isRun);
    EXPECT_NEAR(b.runner->transform()->position().z - z, b.runner->speed * 1.0f, 0.05f);
}

TEST(PlayerControl, AShortDragDoesNotSteerALongerOneDoesAndXStaysInBounds) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    b.tap_to_start();
    const Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // How many pixels at depth 10 make half a world unit.
    const Vec3 a = cam->screen_to_world_point(Vec3(270, 700, 10));
    const Vec3 c = cam->screen_to_world_point(Vec3(370, 700, 10));
    const float px_per_half_unit = 100.0f * 0.5f / glm::length(c - a);
    float x0 = b.runner->transform()->position().x;
    // A quick slide sideways that stays short of the threshold: no steering. (The points are
    // taken through the camera, which follows the runner, so a finger held still for a
    // quarter second passes the threshold too.)
    b.h.pointer(270, 700, true);
    b.h.step();
    for (int i = 1; i <= 3; ++i) {
        b.h.pointer(270 + px_per_half_unit * 0.25f * float(i), 700, true);
        b.h.step();
    }
    EXPECT_FLOAT_EQ(b.runner->transform()->position().x, x0);
    // Beyond it, each pixel of slide steers.
    const float start = 270 + px_per_half_unit * 1.2f;
    b.h.pointer(start, 700, true);
    b.h.step();
    x0 = b.runner->transform()->position().x;
    b.h.pointer(start + 10, 700, true);
    b.h.step();
    EXPECT_NEAR(b.runner->transform()->position().x - x0, 10 * 0.1f * 3.5f * 3.14159265f / 180.0f,
                1e-4f);
    // Far to the right and far to the left: held at the bounds.
    for (int i = 0; i < 30; ++i) {
        b.h.pointer(start + 10 + 8 * i, 700, true);
        b.h.step();
    }
    EXPECT_FLOAT_EQ(b.runner->transform()->position().x, b.runner->maxx);
    for (int i = 0; i < 60; ++i) {
        b.h.pointer(start + 250 - 8 * i, 700, true);
        b.h.step();
    }
    EXPECT_FLOAT_EQ(b.runner->transform()->position().x, b.runner->minx);
    // Lifting the finger forgets the drag: a new touch starts short again.
    b.h.pointer(100, 700, false);
    b.h.step();
    x0 = b.runner->transform()->position().x;
    b.h.pointer(300, 700, true);
    b.h.step();
    b.h.pointer(310, 700, true);
    b.h.step();
    EXPECT_FLOAT_EQ(b.runner->transform()->position().x, x0);
}

TEST(PlayerControl, ABoxInContactForManyStepsCountsOnceAndTwoBoxesRead4) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    b.tap_to_start();
    Collider* box = note_box_ahead(b);
    ASSERT_TRUE(box);
    for (int i = 0; i < 5; ++i) b.runner->on_trigger_stay(box);
    EXPECT_EQ(b.runner->coinGame, 2);
    EXPECT_EQ(b.runner->count, 1);
    EXPECT_TRUE(box->game_object()->get_component<BoxControl>()->isDestroy);
    auto* label = b.h.get<Text>("run_coins");
    EXPECT_EQ(label->text, "+2");
    b.runner->on_trigger_enter(note_box_ahead(b));
    EXPECT_EQ(b.runner->coinGame, 4);
    EXPECT_EQ(label->text, "+4");
}

TEST(PlayerControl, ABrokenBoxShowsItsCoinAndFragmentsAfterAQuarterSecondAndGoesAfter06) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    b.tap_to_start();
    Collider* box = note_box_ahead(b);
    GameObject* note = box->transform()->parent()->game_object();
    auto* control = box->game_object()->get_component<BoxControl>();
    const Ref<GameObject> note_ref(note);
    b.runner->on_trigger_enter(box);
    b.h.step_seconds(0.2);
    EXPECT_FALSE(control->ObjectAddCoin->active_self());
    EXPECT_TRUE(box->game_object()->get_component<MeshRenderer>()->enabled());
    b.h.step_seconds(0.1);
    EXPECT_TRUE(control->ObjectAddCoin->active_self());
    EXPECT_FALSE(box->game_object()->get_component<MeshRenderer>()->enabled());
    ASSERT_FALSE(control->listManhVo.empty());
    const Vec3 before = control->listManhVo[0]->transform()->position();
    for (auto& piece : control->listManhVo) EXPECT_TRUE(piece->active_self());
    b.h.step_seconds(0.1);
    const Vec3 after = control->listManhVo[0]->transform()->position();
    EXPECT_GT(after.x, before.x) << "the fragments fly off along +x, +y and +z";
    EXPECT_GT(after.z, before.z);
    EXPECT_TRUE(note_ref);
    b.h.step_seconds(0.25);
    EXPECT_FALSE(note_ref) << "the note is removed 0.6 s after the hit";
}

TEST(PlayerControl, GreetingsFollowEveryFifthBoxAndAShortListFallsBackToTheFirst) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    b.runner->listLoiChuc = {"ONE", "TWO"};
    b.tap_to_start();
    auto* greeting = b.h.get<Text>("greeting");
    EXPECT_EQ(greeting->text, "");
    const char* expected[] = {"ONE", "TWO", "ONE", "ONE", "ONE", "ONE"};  // indices 0..5
    for (int box = 1; box <= 30; ++box) {
        b.runner->on_trigger_enter(note_box_ahead(b));
        if (box % 5 == 0) {
            EXPECT_EQ(b.runner->indexLoiChuc, box / 5 - 1);
            EXPECT_EQ(greeting->text, expected[box / 5 - 1]) << "box " << box;
        }
    }
    // From the 35th box on the index is drawn from the list.
    for (int box = 31; box <= 35; ++box) b.runner->on_trigger_enter(note_box_ahead(b));
    EXPECT_GE(b.runner->indexLoiChuc, 0);
    EXPECT_LT(b.runner->indexLoiChuc, 2);
}

TEST(PlayerControl, AnObstacleEndsTheRunAndAfterwardsNothingCounts) {
    BonusLevel b(5);  // shown level 6: a milestone
    ASSERT_TRUE(b.loaded());
    b.tap_to_start();
    b.runner->on_trigger_enter(note_box_ahead(b));
    for (int i = 0; i < 4; ++i) b.chart->UpdateNoteGame();  // the next run brings obstacles
    auto obstacles = b.placed("Obstacle");
    ASSERT_FALSE(obstacles.empty());
    b.runner->on_trigger_enter(obstacles[0]->get_component<Collider>());
    EXPECT_TRUE(b.runner->isEndGame);
    EXPECT_TRUE(b.h.object("lose_panel")->active_self());
    GameObject* popup = b.h.object("unlock_panel");
    EXPECT_TRUE(popup->active_self());
    EXPECT_EQ(popup->get_component<UnlockPlayerControl>()->indexPlayerUnlock, 3);
    // A box, a marker or a clock after the end: nothing.
    b.runner->on_trigger_enter(note_box_ahead(b));
    EXPECT_EQ(b.runner->coinGame, 2);
    const size_t notes = b.placed("Note").size();
    b.runner->on_trigger_enter(
        b.placed("Line").empty() ? nullptr : b.placed("Line").back()->get_component<Collider>());
    b.chart->DrawObjectLine();  // placed by hand, to have a marker to enter
    b.runner->on_trigger_enter(b.placed("Line").back()->get_component<Collider>());
    EXPECT_EQ(b.placed("Note").size(), notes);
    const float clock = b.chart->timeRealTimeNote;
    const float z = b.runner->transform()->position().z;
    b.h.step_seconds(1.0);
    EXPECT_FLOAT_EQ(b.chart->timeRealTimeNote, clock);
    EXPECT_GT(b.runner->transform()->position().z, z) << "the runner runs on after the end";
}

TEST(PlayerControl, AnObstacleAfterTheWinDoesNothing) {
    BonusLevel b(1, test_song(0.5f));
    ASSERT_TRUE(b.loaded());
    b.tap_to_start();
    b.h.step_seconds(1.0);
    ASSERT_TRUE(b.chart->isWinGame);
    for (int i = 0; i < 6; ++i) b.chart->UpdateNoteGame();
    auto obstacles = b.placed("Obstacle");
    ASSERT_FALSE(obstacles.empty());
    b.runner->on_trigger_enter(obstacles[0]->get_component<Collider>());
    EXPECT_FALSE(b.runner->isEndGame);
    EXPECT_FALSE(b.h.object("lose_panel")->active_self());
}

TEST(PlayerControl, ANoteWithoutItsBoxIsPassedBy) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    b.tap_to_start();
    Collider* box = note_box_ahead(b);
    b.h.world().destroy(box->game_object()->get_component<BoxControl>());
    b.h.step();
    b.runner->on_trigger_enter(box);
    EXPECT_EQ(b.runner->coinGame, 0);
}

TEST(PlayerControl, RunningThroughTheTrackBreaksTheBoxesInItsLane) {
    // The physics end of it: the runner's body meets the boxes' and markers' triggers.
    BonusLevel b(2, test_song(20.0f, 0.0f, 0.008f));  // notes about 1.5 apart
    ASSERT_TRUE(b.loaded());
    b.tap_to_start();
    b.h.step_seconds(0.2);
    ASSERT_TRUE(b.chart->isFinishIntNote);
    // Put the runner in the first run's lane.
    const float lane_x =
        b.chart->listPosBoxNote[size_t(b.lane_of(b.placed("Note")[0]))]->position().x;
    Vec3 p = b.runner->transform()->position();
    b.runner->transform()->set_position(Vec3(lane_x, p.y, p.z));
    const size_t lines = b.placed("Line").size();
    b.h.step_seconds(4.0);
    EXPECT_GE(b.runner->count, 2);
    EXPECT_GT(b.placed("Line").size(), lines) << "each marker passed appends a line";
}
