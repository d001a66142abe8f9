// Pushing through each stage kind: the drain rules, the moves, stage completion and the finish.
#include <cmath>

#include "opponents/AiPlayer.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "race/PlayerControllerTestSupport.h"

using namespace kv;

namespace {
// The hero right behind its block (the ray reaches the block's back face at z 4.5).
HeroStage& behind_block(HeroStage& s, int kind, float mass, float H = 0.2f) {
    // Prepares one direct push_event call. The stick is set last because it is meant for direct
    // calls and not for frames; tests that run another frame after this set it again. H is
    // slightly off zero by default, so both axes are non-zero.
    s.hold();
    s.put_hero(Vec3(0, 1, 3.8f));
    s.h.step();
    s.set_kind(kind);
    s.hero->count_dumbles = mass;
    // A full weight of 100 is a known start: a kind that leaves the shape alone, such as Roof,
    // still reads 100 afterwards.
    s.hero->mass_player->set_blend_shape_weight(0, 100.0f);
    s.stick(H, 1.0f);
    return s;
}
}  // namespace

// One push_event call per kind, checked for drain, shape, block motion and flag. An unknown code
// such as 42 behaves as a plain push. Roof does nothing here, since its crossing starts from a
// trigger piece.
TEST(PlayerControllerPush, DrainsAndMovesByTheRulesOfEachKind) {
    using C = ConstaneGame;
    // In the half-rate kinds that glide, the block's speed is the mass after the drain, kept
    // between 4 and 20. Mass 9 drains to 8.98 and moves 8.98 x 0.02, mass 3 moves at 4 and mass 25
    // at 20. A mass of 0 is not drained, yet the block still moves at 4.
    struct Case {
        const char* name;
        int kind;
        float mass;
        float mass_after;
        float weight;  // blend shape 0 after the step
        float dz;  // how far the block moved
        bool PlayerController::*flag;
    };
    // speed_decrease_push is 2 and the step 0.02 s: the full rate drains 0.04, the half rate 0.02.
    const std::vector<Case> cases = {
        {"push", C::IS_PUSH, 3.0f, 2.96f, 70, 0.12f, &PlayerController::ispushing},
        {"push ball", C::IS_PUSH_BALL, 3.5f, 3.46f, 60, 0.12f, &PlayerController::ispushing},
        {"unknown code", 42, 3.0f, 2.96f, 70, 0.12f, &PlayerController::ispushing},
        // Half rate: the shape uses the mass before the drain.
        {"swim", C::IS_SWIM, 3.0f, 2.98f, 70, 4 * 0.02f, &PlayerController::isSwimming},
        {"swim heavy", C::IS_SWIM, 25.0f, 24.98f, -150, 20 * 0.02f, &PlayerController::isSwimming},
        {"skates no mass", C::IS_SKATES, 0.0f, 0.0f, 100, 4 * 0.02f, &PlayerController::isSkates},
        {"rush nearly empty", C::IS_RUSH, 0.005f, -0.015f, 90, 4 * 0.02f,
         &PlayerController::isRush},
        {"rush 9", C::IS_RUSH, 9.0f, 8.98f, 10, 8.98f * 0.02f, &PlayerController::isRush},
        {"bo leaps", C::IS_BO, 3.0f, 2.98f, 70, 10.0f, &PlayerController::isBo},
        {"stilts", C::IS_STILTS, 3.0f, 2.98f, 70, 0.12f, &PlayerController::isStilts},
        {"roof: trigger only", C::IS_ROOF, 3.0f, 3.0f, 100, 0.0f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroStage s;
        behind_block(s, c.kind, c.mass);
        LogLines log;
        const Vec3 before = s.box()->position();
        {
            FixedStep fixed;
            s.hero->push_event();
        }
        // The half rate does not stop at zero: 0.005 - 0.02 leaves -0.015.
        EXPECT_NEAR(s.hero->count_dumbles, c.mass_after, 1e-5);
        // The weight is 100 - 10 x ceil(mass) and may go below zero: mass 25 gives -150. For Rush
        // at 0.005 the mass before the drain gives 90, where the mass after it would give 100.
        EXPECT_NEAR(s.hero->mass_player->get_blend_shape_weight(0), c.weight, 1e-4);
        // Bo moves the block 10 units in a single step, while push and stilts use a fixed 0.12,
        // which is 6 per second.
        EXPECT_NEAR(s.box()->position().z - before.z, c.dz, 1e-5);
        // Roof has no flag to check, so its entry is null.
        if (c.flag) {
            EXPECT_TRUE(s.hero->*c.flag);
        }
        EXPECT_EQ(log.count("pushing"), c.kind == C::IS_STILTS ? 1 : 0);
        if (c.kind == C::IS_STILTS) {
            // Stilts also lift the block to the height at which the hero walks.
            EXPECT_FLOAT_EQ(s.box()->position().y, 5.0f);
        }
    }
}

TEST(PlayerControllerPush, ReleasingTheStickRoundsTheMassUp) {
    HeroStage s;
    behind_block(s, ConstaneGame::IS_PUSH, 2.3f);
    // Letting go replaces the stick set by behind_block. The push then neither drains nor moves
    // the block, and only rounds 2.3 up to 3.
    s.hero->joystick->release();
    const Vec3 before = s.box()->position();
    FixedStep fixed;
    s.hero->push_event();
    EXPECT_FLOAT_EQ(s.hero->count_dumbles, 3.0f);
    EXPECT_EQ(s.box()->position(), before);
}

// A thumb moved straight up reads exactly 0 sideways; the stick is held all the same, so the
// hero leans on its block and the block moves.
TEST(PlayerControllerPush, AThumbDraggedStraightUpPushesTheBlock) {
    HeroStage s;
    behind_block(s, ConstaneGame::IS_PUSH, 4.0f);
    // This clears the stick set directly by behind_block, so the push below can come only from the
    // pointer.
    s.hero->joystick->release();
    // behind_block holds the hero, and its own step has to run again for the frames below to push.
    s.hero->gameRun = true;
    const float z = s.box()->position().z;
    s.h.pointer(270, 860, true);
    s.h.step();
    for (int i = 1; i <= 30; ++i) {
        // The thumb rises 8 per frame for ten frames and then rests 80 above its start for the
        // other twenty. Its x stays at 270, which keeps the horizontal axis at exactly 0.
        s.h.pointer(270, 860 - 8.0f * float(std::min(i, 10)), true);
        s.h.step();
    }
    ASSERT_TRUE(s.hero->joystick->pressed());
    // A push that waited for a non-zero horizontal axis would not start here, which is why the
    // stick's pressed state matters.
    EXPECT_EQ(s.hero->joystick->Horizontal(), 0.0f);
    EXPECT_GT(s.hero->joystick->Vertical(), 0.5f);
    EXPECT_GT(s.box()->position().z - z, 0.5f) << "the straight push did nothing";
    EXPECT_LT(s.hero->count_dumbles, 4.0f);
}

// In a plain push stage an empty hero cannot move the block at all, in contrast to a glide such as
// skates, where the block still moves at 4 per second.
TEST(PlayerControllerPush, WithNoMassTheBlockStaysKinematicAndStill) {
    HeroStage s;
    behind_block(s, ConstaneGame::IS_PUSH, 0.0f);
    auto* rb = s.h.get<Rigidbody>("box");
    const Vec3 before = s.box()->position();
    FixedStep fixed;
    s.hero->push_event();
    EXPECT_EQ(s.box()->position(), before);
    EXPECT_TRUE(rb->is_kinematic());
    EXPECT_FLOAT_EQ(s.hero->count_dumbles, 0.0f);
}

// The push clears the kinematic flag while there is mass. The contact shove depends on this,
// because a kinematic block takes no velocity from it.
TEST(PlayerControllerPush, WithMassTheBlockTurnsLooseForTheShove) {
    HeroStage s;
    behind_block(s, ConstaneGame::IS_PUSH, 4.0f);
    FixedStep fixed;
    s.hero->push_event();
    EXPECT_FALSE(s.h.get<Rigidbody>("box")->is_kinematic());
}

TEST(PlayerControllerPush, RunningOutOfMassPlacesTenDumbbellsAndLocksTheBlock) {
    HeroStage s;
    behind_block(s, ConstaneGame::IS_PUSH, 0.01f);
    // The block is made loose first, so finding it kinematic afterwards shows that running out of
    // mass locked it.
    s.h.get<Rigidbody>("box")->set_kinematic(false);
    const float z = s.box()->position().z;
    {
        FixedStep fixed;
        s.hero->push_event();
    }
    EXPECT_NEAR(s.box()->position().z - z, 0.12f, 1e-5) << "the block still moves in that step";
    // The full rate would take 0.01 to -0.03, but a plain push ends at exactly 0.
    EXPECT_FLOAT_EQ(s.hero->count_dumbles, 0.0f);
    EXPECT_TRUE(s.h.get<Rigidbody>("box")->is_kinematic());
    // The refill lands in the current stage, so the hero can collect and go on pushing.
    EXPECT_EQ(s.red_in_stage(0), 10);
}

// Being lined up is judged by the hero's x against the block's, on either side: 0.8 and -0.9 leap,
// 1.5 does not. A ray hit alone is not enough, as the first case shows.
TEST(PlayerControllerPush, FlyLeapsOnlyOnceTheHeroIsLinedUp) {
    struct Case {
        float hero_x;
        Vec3 facing;
        bool leaps;
    };
    // At x 1.5 the ray still meets the block's side, but the hero is not behind it.
    const std::vector<Case> cases = {{1.5f, Vec3(-0.6f, 0, 1), false},
                                     {0.8f, Vec3(0, 0, 1), true},
                                     {-0.9f, Vec3(0, 0, 1), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("hero x " + std::to_string(c.hero_x));
        HeroStage s;
        behind_block(s, ConstaneGame::IS_FLY, 2.0f);
        s.put_hero(Vec3(c.hero_x, 1, 3.8f), c.facing);
        s.h.step();
        // The frame above follows the new position, so the stick is set once more for the direct
        // call.
        s.stick(0.2f, 1.0f);
        const float z = s.box()->position().z;
        {
            FixedStep fixed;
            s.hero->push_event();
        }
        EXPECT_EQ(s.hero->isFly, c.leaps);
        // The leap is 10 units in one step, the same as for Bo.
        EXPECT_NEAR(s.box()->position().z - z, c.leaps ? 10.0f : 0.0f, 1e-4);
    }
}

TEST(PlayerControllerPush, BringingTheBlockToItsEndCompletesTheStage) {
    HeroStage s;
    behind_block(s, ConstaneGame::IS_PUSH, 5.0f);
    s.put_hero(Vec3(0, 1, 18.3f));
    // The block starts just short of its end at z 20, so one push step of 0.12 brings it to 20.07
    // and completes the stage.
    s.box()->set_position(Vec3(0, 1, 19.95f));
    s.h.step();
    s.stick(0.2f, 1.0f);
    LogLines log;
    {
        FixedStep fixed;
        s.hero->push_event();
    }
    EXPECT_EQ(s.hero->actual_sub_level, 1);
    // The mode flag is cleared on completion, so the hero enters the next stage on foot.
    EXPECT_FALSE(s.hero->ispushing);
    EXPECT_EQ(log.count("ddd"), 1);
    EXPECT_EQ(s.red_in_stage(1), 4) << "the next stage gets the hero's dumbbells";
    // The destroyed pusher is looked up only after a frame has run, while the stage index and the
    // new dumbbells are checked straight after the push.
    s.h.step();
    EXPECT_EQ(s.h.object("box"), nullptr) << "the pusher is destroyed";
}

TEST(PlayerControllerPush, StiltsCompleteWithoutTheDddLine) {
    HeroStage s;
    behind_block(s, ConstaneGame::IS_STILTS, 1.0f);
    s.put_hero(Vec3(0, 5, 18.3f));
    // One step of 0.12 takes the block from 19.9 to 20.02, just past its end. Hero and block are
    // placed at height 5, where stilts keep them.
    s.box()->set_position(Vec3(0, 5, 19.9f));
    s.h.step();
    s.stick(0.2f, 1.0f);
    LogLines log;
    FixedStep fixed;
    s.hero->push_event();
    EXPECT_EQ(s.hero->actual_sub_level, 1);
    EXPECT_FALSE(s.hero->isStilts);
    EXPECT_EQ(log.count("ddd"), 0);
    // The stilts push still writes its own line in the step that completes the stage.
    EXPECT_EQ(log.count("pushing"), 1);
}

TEST(PlayerControllerFinish, StiltsAsTheLastStageStillSayToPodium) {
    HeroStage s;
    behind_block(s, ConstaneGame::IS_STILTS, 1.0f);
    // The stage index has to change before set_kind, which writes to the hero's current stage.
    // Index 2 is the last of the three stages, so completing it leads to the podium instead of a
    // next stage.
    s.hero->actual_sub_level = 2;
    s.set_kind(ConstaneGame::IS_STILTS);
    s.put_hero(Vec3(0, 5, 18.3f));
    s.box()->set_position(Vec3(0, 5, 19.9f));
    s.h.step();
    s.stick(0.2f, 1.0f);
    LogLines log;
    FixedStep fixed;
    s.hero->push_event();
    EXPECT_TRUE(s.hero->to_podium);
    EXPECT_EQ(log.count("to podium"), 1);
}

// After a finish up on stilts (height 5) or on a LeoDu or Roof crossing (3.8) the hero comes down
// to the ground in a short drop as the walk starts, instead of running through the air.
TEST(PlayerControllerFinish, TheWalkBringsARaisedHeroDownToTheGround) {
    for (float height : {5.0f, 3.8f}) {
        SCOPED_TRACE(height);
        HeroStage s;
        // The hero first stands on foot with gameRun still true, which gives the real ground
        // height to compare with after the drop.
        s.put_hero(Vec3(0, 1, 14.0f));
        s.h.step(20);  // on foot: the hero stands on the ground
        const float ground = s.hero->transform()->position().y;
        ASSERT_LT(ground, 2.0f);
        s.hero->gameRun = false;
        s.put_hero(Vec3(0, height, 18.3f));
        // Setting the flag directly starts the walk without having to complete a stage at each
        // height.
        s.hero->to_podium = true;
        s.h.step(3);
        EXPECT_LT(s.hero->transform()->position().y, height) << "the drop starts with the walk";
        s.h.step_seconds(0.35);
        EXPECT_NEAR(s.hero->transform()->position().y, ground, 0.01f);
        EXPECT_TRUE(s.hero->to_podium) << "still walking";
        // The drop and the walk run together: at 8 per second, 0.35 s alone covers 2.8 units.
        EXPECT_GT(s.hero->transform()->position().z, 18.3f + 2.0f);
    }
}

// Follows the whole finish in order: the last push, the walk through both targets, the pose on the
// podium and the delayed win line.
TEST(PlayerControllerFinish, TheLastStageSendsTheHeroToThePodium) {
    HeroStage s;
    behind_block(s, ConstaneGame::IS_PUSH, 5.0f);
    s.hero->actual_sub_level = 2;
    s.set_kind(ConstaneGame::IS_PUSH);
    s.put_hero(Vec3(0, 1, 18.3f));
    s.box()->set_position(Vec3(0, 1, 19.95f));
    s.h.step();
    s.stick(0.2f, 1.0f);
    LogLines log;
    {
        FixedStep fixed;
        s.hero->push_event();
    }
    EXPECT_EQ(log.count("to podium"), 1);
    // The last stage logs "to podium" in place of "ddd".
    EXPECT_EQ(log.count("ddd"), 0);
    EXPECT_TRUE(s.hero->to_podium);
    // gameRun goes false while to_podium is true: from here the walk moves the hero and the stick
    // no longer does.
    EXPECT_FALSE(s.hero->gameRun);
    EXPECT_EQ(s.hero->current_state_anim, "run");
    EXPECT_FALSE(s.h.object("joystick")->active_self());
    EXPECT_FALSE(s.h.object("bar")->active_self()) << "the whole bar goes";

    // The walk: first to "pre_pos" (z 24), then onto the podium (z 28), at speed 8 per second.
    s.h.step(30);
    // From z 18.3 to 24 is 5.7 units, about 0.7 s at speed 8, so the first target is not yet
    // reached here but is after the next 60 frames.
    EXPECT_FALSE(s.hero->reach_pre_pos);
    s.h.step(60);
    EXPECT_TRUE(s.hero->reach_pre_pos);
    s.h.step(60);
    // Arriving ends the walk, and the hero becomes a child of podium_pos, turned to face back
    // along the course.
    EXPECT_FALSE(s.hero->to_podium);
    Transform* t = s.hero->transform();
    EXPECT_EQ(t->parent(), s.h.object("podium_pos")->transform());
    EXPECT_NEAR(t->euler_angles().y, 180.0f, 0.01f);
    EXPECT_EQ(s.hero->current_state_anim, "win");
    EXPECT_FLOAT_EQ(s.hero->mass_player->get_blend_shape_weight(0), 0.0f);
    // The win line waits about two seconds after the arrival: there is none yet here and exactly
    // one 2.1 s later, when the podium has also risen to height 5.
    EXPECT_EQ(log.count("you wiiiin"), 0);
    s.h.step_seconds(2.1);
    EXPECT_EQ(log.count("you wiiiin"), 1);
    EXPECT_NEAR(s.h.object("podium")->transform()->position().y, 5.0f, 1e-3);
}

// Once the hero has finished, the race screen's boost leaves the screen for the podium walk.
TEST(PlayerControllerFinish, TheBoostLeavesTheScreenWhenTheHeroFinishes) {
    HeroStage s;
    // The race screen is loaded into the same scene as the hero, so finishing can act on it.
    ASSERT_TRUE(s.h.load_text(R"({"objects": [{"id": "ui", "prefab": "prefabs/ui/RaceUi.json"}]})"))
        << s.h.last_error();
    s.h.step();
    GameObject* boost = s.h.object("tang_speed_btn");
    ASSERT_NE(boost, nullptr);
    // The boost counts as active in the hierarchy only if its parents are active too, so the panel
    // is switched on by hand.
    s.h.object("ingame_panel")->set_active(true);
    behind_block(s, ConstaneGame::IS_PUSH, 5.0f);
    s.hero->actual_sub_level = 2;
    s.set_kind(ConstaneGame::IS_PUSH);
    s.put_hero(Vec3(0, 1, 18.3f));
    s.box()->set_position(Vec3(0, 1, 19.95f));
    s.h.step();
    // Without this check the last one could pass with a boost that was hidden all along.
    ASSERT_TRUE(boost->active_in_hierarchy());
    s.stick(0.2f, 1.0f);
    {
        FixedStep fixed;
        s.hero->push_event();
    }
    ASSERT_TRUE(s.hero->to_podium);
    EXPECT_FALSE(boost->active_in_hierarchy());
}

TEST(PlayerControllerFinish, FinishingHaltsEveryOpponentAtOnce) {
    HeroStage s;
    ASSERT_TRUE(s.h.load_text(R"({"objects": [
      {"id": "ai", "name": "Blue", "position": [6, 1, -4], "components": [
        {"type": "NavMeshAgent"},
        {"type": "AiPlayer", "fields": {"dumbel_clr": 2, "anim": {"ref": "ai_model", "component": "Animator"}}}],
       "children": [{"id": "ai_model", "name": "Model",
                     "components": [{"type": "Animator", "fields": {"controller": "anim/Racer.json"}}]}]}]})"))
        << s.h.last_error();
    // The frame run in behind_block also gives the newly loaded opponent its start-up, which the
    // gameRun check below relies on.
    behind_block(s, ConstaneGame::IS_PUSH, 5.0f);
    auto* ai = s.h.get<AiPlayer>("ai");
    ASSERT_TRUE(ai->gameRun);
    // Putting the opponent in "run" makes the later "idle" a change caused by the finish.
    ai->change_animation_state("run");
    s.hero->actual_sub_level = 2;
    s.set_kind(ConstaneGame::IS_PUSH);
    s.put_hero(Vec3(0, 1, 18.3f));
    s.box()->set_position(Vec3(0, 1, 19.95f));
    s.h.step();
    s.stick(0.2f, 1.0f);
    {
        FixedStep fixed;
        s.hero->push_event();
    }
    // No frame runs between the push and these checks, so the opponent is halted inside push_event
    // itself. Its agent is both stopped and disabled.
    EXPECT_FALSE(ai->gameRun);
    EXPECT_EQ(ai->current_state_anim, "idle");
    ASSERT_TRUE(ai->agent);
    EXPECT_TRUE(ai->agent->is_stopped());
    EXPECT_FALSE(ai->agent->enabled());
}

// With gameRun false and to_podium not set, neither the stick nor the walk may move the hero. The
// stick goes through real frames here, as in play.
TEST(PlayerControllerFinish, AfterTheFinishTheStickDoesNothing) {
    HeroStage s;
    s.hero->gameRun = false;
    const Vec3 at = s.hero->transform()->position();
    s.h.set_stick(0.5f, 1.0f);
    s.h.step(30);
    s.h.release_stick();
    EXPECT_LT(glm::length(s.hero->transform()->position() - at), 1e-4f);
}
