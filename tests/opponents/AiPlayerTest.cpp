// The opponent racer on a small three-stage course (tests/fixtures/opponents/course.json): a
// blue opponent, a yellow rival, an idle hero, three stages of eight slots each with a blue pusher,
// ball and LeoDu piece, a race screen with a lose panel and the level controller.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "flow/UiManager2.h"
#include "opponents/AiPlayer.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "race/BoxPush.h"
#include "race/ControlGame.h"
#include "race/Dumble_position.h"
#include "race/Dumble_type.h"
#include "race/PlayerController.h"
#include "race/RegisterGameTypes.h"
#include "race/SubLevelDetails.h"
#include "support/SceneHarness.h"
#include "support/ErrorLines.h"
#include "support/LogLines.h"

using namespace kv;

namespace {

using C = ConstaneGame;
constexpr float k_dt = 1.0f / 60.0f;

// Height is left out, so a body on the floor can be compared with a raised piece: (0, 5, 0) and
// (3, 0, 4) are 5 apart.
float flat_distance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

/// Collects the error lines written while it lives.
class Course : public ::testing::Test {
public:
    void SetUp() override { reload(); }
    /// A fresh engine with the course loaded and started (tables of cases start each over).
    void reload() {
        // ai points into the engine about to be destroyed, so it is cleared first. The old harness
        // is then reset on its own line, because assigning the new one directly would build it
        // while the old one was still alive.
        ai = nullptr;
        harness_.reset();
        harness_ = std::make_unique<SceneHarness>(register_game_types);
        SceneHarness& h = *harness_;
        ASSERT_TRUE(h.load_file("tests/fixtures/opponents/course.json")) << h.last_error();
        h.step();  // start-up: the layout, the racing flags, the agents
        ai = h.get<AiPlayer>("blue");
        ASSERT_NE(ai, nullptr);
        ASSERT_TRUE(ai->gameRun);
        // The stages' blue pieces are ours; the layout colours pushers from scene materials.
        for (int i = 0; i < 3; ++i) {
            // These assignments follow the first step, so the layout cannot overwrite them. From
            // here on the ids s0_push, s0_ball and s0_leodu name the pieces that the opponent
            // really uses.
            stage(i)->blue_push = h.object(fmt::format("s{}_push", i));
            stage(i)->blue_push_ball = h.object(fmt::format("s{}_ball", i));
            stage(i)->blue_leodu = h.object(fmt::format("s{}_leodu", i));
        }
    }

    SceneHarness& h() { return *harness_; }
    SubLevelDetails* stage(int i) { return h().get<SubLevelDetails>(fmt::format("stage{}", i)); }
    BoxPush* piece(const std::string& id) { return h().get<BoxPush>(id); }
    Vec3 position() const { return ai->transform()->position(); }
    /// Places `n` blue dumbbells in stage i, as the level controller does.
    std::vector<Ref<Dumble_type>>& blue_dumbbells(int i, int n) {
        // The reference returned is the stage's live list: it shrinks as dumbbells are taken and
        // grows when they are put back. It must not be used after reload().
        stage(i)->instantiate_dumbels_by_number(dumbel_color::blue, n);
        return stage(i)->blue_dumbels_list;
    }
    /// Stands the opponent at its pusher point of stage 0, pushing with mass `c`.
    void pushing_from(int kind, float c) {
        // The pieces come from the opponent's current stage, so a test for a later stage sets
        // actual_sub_level before calling this.
        stage(ai->actual_sub_level)->indexGround = kind;
        const Vec3 p =
            h().object(fmt::format("s{}_push", ai->actual_sub_level))->transform()->position();
        // speedAI serves here as the distance kept behind the pusher along z, and the height is
        // the floor's.
        ai->transform()->set_position(Vec3(p.x, 0, p.z - ai->speedAI));
        ai->count_dumbles = c;
        ai->is_pushing = true;
    }
    /// Steps until `done` holds (at most `seconds`); false when it never did.
    template <typename F>
    bool step_until(F done, double seconds) {
        // The condition is tested before each step and once more after the last, so a change made
        // by the final step still counts. It runs once per frame, which lets callers record values
        // inside it.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (done()) return true;
            h().step();
        }
        return done();
    }

    std::unique_ptr<SceneHarness> harness_;
    AiPlayer* ai = nullptr;
};

// ---------------------------------------------------------------- the tour

TEST_F(Course, TourIsTheFirstCapacityDumbbellsInSpawnOrderOrWhatThereIs) {
    ai->max_dumbles = 3;
    for (const int placed : {5, 2, 0}) {
        // Emptying the list makes its first entry the first dumbbell of this round. With a
        // capacity of 3, the rounds of 5, 2 and 0 give tours of 3, 2 and none.
        stage(0)->blue_dumbels_list.clear();
        const auto& list = blue_dumbbells(0, placed);
        ai->fill_selected_positions();
        const size_t expect = std::min<size_t>(placed, 3);
        ASSERT_EQ(ai->positions_selected_list.size(), expect) << placed << " placed";
        // The tour holds the slots, which are the parents of the dumbbells, so it stays usable
        // after a dumbbell has been picked up.
        for (size_t i = 0; i < expect; ++i)
            EXPECT_EQ(ai->positions_selected_list[i].get(), list[i]->transform()->parent())
                << placed << " placed, slot " << i;
    }
    // An empty tour sends it straight to the point behind its pusher.
    ai->dest_count = 0;
    ai->count_dumbles = 9.7f;
    ai->max_dumbles = 10;
    ai->first_destination();
    EXPECT_TRUE(ai->is_going_push);
    EXPECT_EQ(ai->save_dumbels_count, 9) << "the mass truncated toward zero";
    const Vec3 pusher = piece("s0_push")->transform()->position();
    EXPECT_LT(flat_distance(ai->agent->destination(), pusher - Vec3(0, 0, 2.8f)), 0.01f);
}

TEST_F(Course, WalksEverySlotButTheLastThenHeadsForItsPusherAndTakesThePose) {
    ai->max_dumbles = 10;  // never full here
    blue_dumbbells(0, 4);
    ai->fill_selected_positions();
    const std::vector<Ref<Transform>> tour = ai->positions_selected_list;
    ASSERT_EQ(tour.size(), 4u);
    ai->first_destination();

    // The first goal was set before the stepping began, so it is recorded here. The condition
    // below adds an entry whenever the goal changes, giving slots 0, 1 and 2 and then the point
    // behind the pusher.
    std::vector<Vec3> destinations{ai->agent->destination()};
    ASSERT_TRUE(step_until(
        [&] {
            if (ai->agent->destination() != destinations.back())
                destinations.push_back(ai->agent->destination());
            return ai->is_pushing;
        },
        30));
    const Vec3 pusher = piece("s0_push")->transform()->position() - Vec3(0, 0, 2.8f);
    ASSERT_EQ(destinations.size(), 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_LT(flat_distance(destinations[i], tour[i]->position()), 0.01f) << "slot " << i;
    EXPECT_LT(flat_distance(destinations[3], pusher), 0.01f) << "the last slot is never a goal";
    // This is a lower bound because the fourth dumbbell, whose slot is never a goal, may still be
    // picked up in passing.
    EXPECT_GE(ai->count_dumbles, 3.0f) << "picked up on the way";
    EXPECT_EQ(ai->save_dumbels_count, static_cast<int>(ai->count_dumbles));
    EXPECT_LT(flat_distance(position(), pusher), 0.6f);
    EXPECT_EQ(ai->current_state_anim, "push");
}

// The agent turns its body along its velocity, so on a straight leg it faces its corner squarely
// and the turning rule gives it no acceleration at all: from a standing start it still has to
// come up to speed rather than crawl the whole leg.
TEST_F(Course, FacingItsGoalSquarelyFromAStandStillItComesUpToSpeed) {
    ASSERT_TRUE(ai->agent->SetDestination(position() + Vec3(0, 0, 18)));
    // The argument is a number of frames, so this is one second.
    h().step(60);
    const float top = ai->agent->speed;  // the level's pace applies to it
    EXPECT_GT(glm::length(ai->agent->velocity()), 0.89f * top) << "up to speed within a second";
    EXPECT_GT(position().z, 1.0f + 0.4f * top) << "and it covered ground getting there";
}

// A slot whose dumbbell it has taken from within reach has served: it turns to the next slot
// there, without standing on the slot (which another racer may hold).
TEST_F(Course, ASlotWhoseDumbbellItTookFromReachCountsAsReached) {
    ai->max_dumbles = 10;
    ai->overlap_radius = 2.5f;
    // This copies the list, because picking up a dumbbell removes it from the stage's own list
    // while the test still needs the handle.
    const std::vector<Ref<Dumble_type>> placed = blue_dumbbells(0, 3);
    ai->fill_selected_positions();
    const std::vector<Ref<Transform>> tour = ai->positions_selected_list;
    ASSERT_EQ(tour.size(), 3u);
    ai->first_destination();
    float left_at = -1.0f;
    ASSERT_TRUE(step_until(
        [&] {
            // The count is 1 after setting off and 2 after the first slot has served, so the
            // distance is taken on the very frame of the turn.
            if (ai->dest_count < 2) return false;
            left_at = flat_distance(position(), tour[0]->position());
            return true;
        },
        20));
    EXPECT_GT(left_at, 0.5f) << "it turned before standing on the slot";
    EXPECT_LT(left_at, 2.5f) << "but only once within reach";
    // An empty handle also counts as taken: the dumbbell is destroyed once it has flown to the
    // carry point.
    EXPECT_TRUE(!placed[0] || placed[0]->is_taken) << "having taken what lay there";
}

TEST_F(Course, FullMassLeavesForThePusherAtTheNextArrivalAndTakesNoMore) {
    ai->max_dumbles = 3;
    // The opponent starts at capacity, so any further pickup would show both in its mass and in
    // the list, which is held by reference.
    ai->count_dumbles = 3;
    const auto& list = blue_dumbbells(0, 4);
    ai->fill_selected_positions();
    ai->first_destination();
    ASSERT_TRUE(step_until([&] { return ai->is_going_push; }, 20));
    EXPECT_EQ(ai->dest_count, 2) << "left at its first arrival";
    EXPECT_EQ(list.size(), 4u) << "walked over its dumbbells without taking them";
    EXPECT_FLOAT_EQ(ai->count_dumbles, 3.0f);
}

TEST_F(Course, PicksUpOnlyItsOwnColourWithinReach) {
    stage(0)->instantiate_dumbels_by_number(dumbel_color::yellow, 1);
    const auto& blue = blue_dumbbells(0, 1);
    Ref<Dumble_type> yellow = stage(0)->yellow_dumbels_list.at(0);
    Ref<Dumble_type> mine = blue.at(0);
    // The slot is looked up through the parent now, because the pickup moves the dumbbell under
    // the opponent.
    Dumble_position* slot =
        mine->transform()->parent()->game_object()->get_component<Dumble_position>();

    // The opponent stands as close to the yellow dumbbell as it later does to its own, so its
    // refusal comes from the colour and not from the distance.
    ai->transform()->set_position(yellow->transform()->position() - Vec3(0, 0.5f, 0.2f));
    h().step(2);
    EXPECT_FALSE(yellow->is_taken);
    EXPECT_EQ(ai->count_dumbles, 0.0f);

    ai->transform()->set_position(mine->transform()->position() - Vec3(0, 0.5f, 0.2f));
    h().step(2);
    ASSERT_TRUE(mine);
    EXPECT_TRUE(mine->is_taken);
    EXPECT_TRUE(slot->is_empty);
    EXPECT_EQ(mine->transform()->parent(), ai->transform());
    EXPECT_EQ(ai->count_dumbles, 1.0f);
    EXPECT_TRUE(blue.empty()) << "gone from its colour's list";
    h().step_seconds(0.4);
    // A Ref tests false once its object has been destroyed, so the handle can be checked here
    // without being followed.
    EXPECT_FALSE(mine) << "flown to the carry point and gone";
}

// ---------------------------------------------------------------- pushing

TEST_F(Course, EachKindHoldsTheOpponentAndDrivesItsPiece) {
    struct Case {
        const char* name;
        int kind;
        float mass;
        float height;  // expected y; < -50: its own height (0 on this floor)
        float pusher_speed;  // expected speed of the pusher; 0: the pusher does not move
        const char* pose_piece;
    };
    // The first two swim rows show speed depending on mass, 4 without any and 20 with 25. The last
    // two rows expect no pusher movement, because there the opponent travels alone along the LeoDu
    // piece.
    const Case cases[] = {
        {"push", C::IS_PUSH, 5, -99, 6, "s0_push"},
        {"swim, no mass", C::IS_SWIM, 0, -99, 4, "s0_push"},
        {"swim, heavy", C::IS_SWIM, 25, -99, 20, "s0_push"},
        {"skates", C::IS_SKATES, 10, -99, 10, "s0_push"},
        {"stilts", C::IS_STILTS, 10, 5.0f, 10, "s0_push"},
        {"rush", C::IS_RUSH, 10, -99, 10, "s0_push"},
        {"leodu", C::IS_LEO_DU, 5, 3.8f, 0, "s0_leodu"},
        {"roof", C::IS_ROOF, 5, 3.8f, 0, "s0_leodu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh course, since the one before has moved the pieces and drained
        // the mass.
        reload();
        pushing_from(c.kind, c.mass);
        BoxPush* pusher = piece("s0_push");
        const Vec3 before = pusher->transform()->position();
        const Vec3 own = position();
        h().step();
        const float r = ai->speed_decrease_push;
        const bool half = c.kind != C::IS_PUSH;
        // One frame costs r / 60 of mass when pushing plainly and half as much again on the other
        // kinds. Nothing is drained from 0, and the result is held at zero from below.
        const float drained = c.mass > 0 ? k_dt * r * (half ? 1.5f : 1.0f) : 0.0f;
        EXPECT_NEAR(ai->count_dumbles, std::max(c.mass - drained, 0.0f), 1e-3f);
        EXPECT_EQ(ai->transform()->rotation(), Quat(1, 0, 0, 0));
        const Vec3 now = position();
        if (c.kind == C::IS_LEO_DU || c.kind == C::IS_ROOF) {
            EXPECT_NEAR(now.y, c.height, 1e-4f);
            // The advance in one frame is a fixed 0.12 plus 0.999 * 9 / 60, together about 0.27.
            // The sideways drift checked below is 0.04 / 60, under a thousandth.
            EXPECT_NEAR(now.z - own.z, 0.12f + 0.999f * 9.0f * k_dt, 1e-4f);
            EXPECT_NEAR(now.x - own.x, 0.04f * k_dt, 1e-5f);
            EXPECT_EQ(piece("s0_leodu")->transform()->position(), Vec3(0, 3.5f, 28));
            continue;
        }
        EXPECT_NEAR(now.y, c.height < -50 ? own.y : c.height, 1e-4f);
        EXPECT_NEAR(now.x, before.x, 1e-4f);
        // The opponent is placed from where the pusher stood at the start of the frame, so it
        // trails the pusher by that frame's movement.
        EXPECT_NEAR(now.z, before.z - 2.8f, 1e-4f) << "behind the pusher as it stood";
        EXPECT_NEAR(pusher->speed, c.pusher_speed, 0.2f);
        // The pusher's speed is in units per second, so a speed of 6 moves it 0.1 in one frame.
        EXPECT_NEAR(pusher->transform()->position().z - before.z, pusher->speed * k_dt, 1e-4f);
    }
}

TEST_F(Course, RunningOutOfMassPutsTheDumbbellsBackAndWalksANewTour) {
    const auto& list = blue_dumbbells(0, 4);
    // So little mass is used up within a single frame.
    pushing_from(C::IS_PUSH, 0.01f);
    // The number put back comes from this saved count, not from the mass left, which is 0 by then:
    // 4 placed plus 2 saved make 6.
    ai->save_dumbels_count = 2;
    const float z = piece("s0_push")->transform()->position().z;
    h().step();
    EXPECT_EQ(ai->count_dumbles, 0.0f);
    EXPECT_FALSE(ai->is_pushing);
    EXPECT_EQ(list.size(), 6u) << "the four left plus the two it carried";
    EXPECT_EQ(ai->dest_count, 1) << "set off on the new tour";
    EXPECT_GT(piece("s0_push")->transform()->position().z, z) << "the pusher moved that frame";
    EXPECT_TRUE(ai->agent->has_path());
}

TEST_F(Course, StageDoneMovesOnCarryingTheMassAndDestroysThePusher) {
    pushing_from(C::IS_PUSH, 5);
    Ref<GameObject> pusher = h().object("s0_push");
    // At a mass of 5 the pusher covers about 0.1 a frame, so from 35.95 it passes 36 on the next
    // one. The handle taken above is a Ref so that its destruction can be seen.
    pusher->transform()->set_position(Vec3(0, 0.5f, 35.95f));
    h().step(2);
    EXPECT_EQ(ai->actual_sub_level, 1);
    EXPECT_FALSE(pusher);
    EXPECT_FALSE(ai->is_pushing);
    EXPECT_GT(ai->count_dumbles, 4.9f) << "the mass carries over";
    EXPECT_EQ(stage(1)->blue_dumbels_list.size(), 4u) << "the new stage's nbr_dumbel";
    // Four dumbbells are placed in the new stage, but the tour stops at the opponent's capacity.
    EXPECT_EQ(ai->positions_selected_list.size(), 3u);
    EXPECT_TRUE(ai->agent->has_path());
}

TEST_F(Course, BallStageWaitsWithNoMassAndEndsOnTheOpponentsOwnZ) {
    pushing_from(C::IS_PUSH_BALL, 0);
    const Vec3 start = position();
    h().step(30);
    // The position is compared exactly: over 30 frames the opponent must not move at all while its
    // mass is 0.
    EXPECT_EQ(position(), start) << "nothing more in this stage with a mass of exactly 0";
    EXPECT_TRUE(ai->is_pushing);

    Ref<GameObject> ball = h().object("s0_ball");
    // The ball is more than 10 short of its own end, so the stage change that follows can come
    // from the opponent's z alone.
    ASSERT_LT(ball->transform()->position().z, piece("s0_ball")->max_dist - 10);
    ai->count_dumbles = 5;
    ai->transform()->set_position(Vec3(0, 0, 35.9f));
    h().step();
    EXPECT_EQ(ai->actual_sub_level, 1) << "its own z passed the ball's end, far behind it";
    EXPECT_FALSE(ai->isRunPushBall);
    EXPECT_FALSE(ball) << "the ball goes with its stage";
}

TEST_F(Course, LeoDuAndRoofEndByTheOpponentsZAndKeepThePiece) {
    for (const int kind : {C::IS_LEO_DU, C::IS_ROOF}) {
        SCOPED_TRACE(kind);
        reload();
        pushing_from(kind, 5);
        // The opponent starts just short of the end at riding height, and its advance of about
        // 0.27 a frame carries it past within the two steps.
        ai->transform()->set_position(Vec3(0, 3.8f, 35.8f));
        h().step(2);
        EXPECT_EQ(ai->actual_sub_level, 1);
        ASSERT_TRUE(h().object("s0_leodu")) << "the piece stays";
    }
}

TEST_F(Course, FlyAndBoPushersLeapToTheEnd) {
    struct Case {
        const char* name;
        int kind;
        float side;  // the opponent's x offset from its pusher
        bool leaps;
    };
    const Case cases[] = {
        {"bo", C::IS_BO, 0, true},
        {"fly, lined up", C::IS_FLY, 0.5f, true},
        {"fly, off to the side", C::IS_FLY, 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        pushing_from(c.kind, 5);
        // The shift is made after the opponent was lined up with its pusher. An offset of 0.5
        // still leaps and one of 1.5 does not, so the limit for this kind lies between them.
        ai->transform()->translate(Vec3(c.side, 0, 0));
        Ref<GameObject> pusher = h().object("s0_push");
        h().step(5);
        EXPECT_EQ(ai->actual_sub_level, c.leaps ? 1 : 0);
        EXPECT_EQ(bool(pusher), !c.leaps);
        if (!c.leaps) {
            // Without the leap the pusher has to stay exactly where it stood, with no ordinary
            // push in its place.
            EXPECT_EQ(pusher->transform()->position(), Vec3(0, 0.5f, 24));
        }
    }
}

// ---------------------------------------------------------------- the end of the race

TEST_F(Course, ThirdStageWinsHaltsEveryoneAndShowsTheLosePanel) {
    LogLines log;
    const std::vector<std::string>& lines = log.lines;
    ASSERT_TRUE(h().get<PlayerController>("hero")->gameRun);
    // The stage is chosen first because pushing_from reads it to find the pusher.
    ai->actual_sub_level = 2;
    pushing_from(C::IS_PUSH, 5);
    h().object("s2_push")->transform()->set_position(Vec3(0, 0.5f, 115.95f));
    h().step();
    log.stop();
    // The rival never reached the end itself, yet it must be halted too, with its agent both
    // stopped and disabled.
    for (const char* id : {"blue", "rival"}) {
        AiPlayer* a = h().get<AiPlayer>(id);
        EXPECT_FALSE(a->gameRun) << id;
        EXPECT_EQ(a->current_state_anim, "idle") << id;
        EXPECT_TRUE(a->agent->is_stopped()) << id;
        EXPECT_FALSE(a->agent->enabled()) << id;
    }
    EXPECT_FALSE(ai->is_pushing);
    EXPECT_FALSE(h().get<PlayerController>("hero")->gameRun) << "the hero stops where it is";
    EXPECT_NE(std::find(lines.begin(), lines.end(), "final"), lines.end());
    EXPECT_FALSE(h().object("lose_panel")->active_self());
    // The panel comes up after a delay: it is still hidden on the winning frame and visible 2.1 s
    // later.
    h().step_seconds(2.1);
    EXPECT_TRUE(h().object("lose_panel")->active_self());
}

TEST_F(Course, AnimationSwitchShowsTheAccessoriesAndIgnoresTheSameState) {
    GameObject* skate = h().object("blue_skate_l");
    GameObject* stilt = h().object("blue_stilt_r");
    ai->change_animation_state("Skates");
    EXPECT_TRUE(skate->active_self());
    EXPECT_FALSE(stilt->active_self());
    // The skate is hidden by hand, so a repeated switch to the same state would give itself away
    // by showing it again.
    skate->set_active(false);
    ai->change_animation_state("Skates");
    EXPECT_FALSE(skate->active_self()) << "the same state again changes nothing";
    ai->change_animation_state("Stilts");
    EXPECT_FALSE(skate->active_self());
    EXPECT_TRUE(stilt->active_self());
    ai->change_animation_state("run");
    EXPECT_FALSE(stilt->active_self());
    EXPECT_EQ(ai->current_state_anim, "run");
}

TEST_F(Course, ModelScaleFollowsTheMassWithAFloorEvenWhenHalted) {
    GameObject* model = h().object("blue_model");
    ai->max_dumbles = 10;
    // With a capacity of 10 the scale is 0.7 for each unit of mass, so 10 gives 7. A mass of 0
    // would give 0 and is held at the floor of 5.5.
    for (const auto& [mass, scale] : std::vector<std::pair<float, float>>{{0, 5.5f}, {10, 7}}) {
        ai->count_dumbles = mass;
        h().step();
        EXPECT_NEAR(model->transform()->local_scale().x, scale, 1e-4f) << mass;
    }
    // Halting stops the race for this opponent but not the scaling: a mass of 9 must still give
    // 6.3.
    ai->halt();
    ai->count_dumbles = 9;
    h().step();
    EXPECT_NEAR(model->transform()->local_scale().x, 6.3f, 1e-4f);
}

// ---------------------------------------------------------------- bad stage data

TEST_F(Course, MissingPieceOrStageHaltsWithOneErrorLine) {
    struct Case {
        const char* name;
        std::function<void(Course&)> breakage;
    };
    // The breakages receive the fixture as an argument and capture nothing, so each one works on
    // the course that reload() has just built.
    const Case cases[] = {
        {"no pusher of its colour",
         [](Course& t) {
             t.stage(0)->blue_push = nullptr;
             t.ai->dest_count = 0;
             t.ai->first_destination();  // an empty tour: straight to the pusher
         }},
        {"stage index past the stages",
         [](Course& t) {
             t.ai->actual_sub_level = 5;
             t.ai->fill_selected_positions();
         }},
        {"no LeoDu piece while pushing",
         [](Course& t) {
             t.pushing_from(C::IS_LEO_DU, 5);
             // The piece is removed after the push has been set up, so the loss is met in the
             // middle of pushing and not at the start.
             t.stage(0)->blue_leodu = nullptr;
             t.h().step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        // The collector is created after reload(), so lines from start-up are not counted.
        ErrorLines errors;
        c.breakage(*this);
        // Three more frames show that the halt holds: an opponent still running would report the
        // same problem again on each of them.
        h().step(3);
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_NE(errors.lines[0].find("AiPlayer"), std::string::npos) << errors.lines[0];
        EXPECT_FALSE(ai->gameRun);
        EXPECT_FALSE(ai->agent->enabled());
    }
}

}  // namespace

namespace {

TEST(OpponentPrefabs, EachColourComesWired) {
    SceneHarness h(register_game_types);
    // The prefabs are loaded with no course around them and no step is taken, so the checks see
    // the references just as the files set them.
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "blue", "prefab": "prefabs/opponents/blue.json"},
      {"id": "yellow", "prefab": "prefabs/opponents/yellow.json"},
      {"id": "green", "prefab": "prefabs/opponents/green.json"}]})"))
        << h.last_error();
    const std::pair<const char*, dumbel_color> colours[] = {{"blue", dumbel_color::blue},
                                                            {"yellow", dumbel_color::yellow},
                                                            {"green", dumbel_color::green}};
    for (const auto& [id, colour] : colours) {
        AiPlayer* ai = h.get<AiPlayer>(id);
        ASSERT_NE(ai, nullptr) << id;
        EXPECT_EQ(ai->dumbel_clr, colour) << id;
        EXPECT_TRUE(ai->characterAI && ai->anim && ai->mass_player && ai->overlap_pos &&
                    ai->dumbel_pos && ai->flag && ai->name)
            << id;
        EXPECT_TRUE(ai->SkateLeft && ai->SkateRight && ai->StiltLeft && ai->StiltRight) << id;
        EXPECT_NE(ai->game_object()->get_component<NavMeshAgent>(), nullptr) << id;
        // A capacity below 1 would leave no room for even a single dumbbell on a tour.
        EXPECT_GE(ai->max_dumbles, 1.0f) << id;
    }
}

}  // namespace
