// The hero's motion modes, animation states and accessories, start-up, the pet, the contact
// shove, and the crossing of LeoDu and Roof stages through their trigger pieces.
#include <algorithm>
#include <set>

#include "platform/anim/Animator.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/store/Prefs.h"
#include "race/PlayerControllerTestSupport.h"

using namespace kv;

namespace {
// One motion step from a clear spot on the ground, away from the blocks.
struct Moved {
    Vec3 before, after;
};
// Calls player_movements directly and returns the positions around that one call. Callers hold the
// hero first, so frames run between moves do not add its own motion step.
Moved move_once(HeroStage& s, float H, float V) {
    Moved m;
    m.before = s.hero->transform()->position();
    s.stick(H, V);
    FixedStep fixed;
    s.hero->player_movements();
    m.after = s.hero->transform()->position();
    return m;
}

HeroStage& on_open_ground(HeroStage& s) {
    s.hold();
    s.put_hero(Vec3(-4, 1, -4));
    s.h.step(3);  // settles on the ground
    return s;
}
}  // namespace

// The forward step is a fixed 0.12, not the stick's share: 0.7 x 8 x 0.02 would be 0.112. Sideways
// the stick does count, at speed 8, so 0.2 gives 0.032.
TEST(PlayerControllerMove, StiltsAdvanceAFixedStepAtHeightFive) {
    HeroStage s;
    on_open_ground(s);
    s.hero->isStilts = true;
    Moved m = move_once(s, 0.2f, 0.7f);
    EXPECT_NEAR(m.after.z - m.before.z, 0.12f, 1e-4);
    EXPECT_NEAR(m.after.x - m.before.x, 0.2f * 0.02f * 8.0f, 1e-4);
    EXPECT_FLOAT_EQ(m.after.y, 5.0f);
    m = move_once(s, 0.2f, -0.5f);  // held at height 5 even with the stick back
    EXPECT_FLOAT_EQ(m.after.z, m.before.z);
    EXPECT_FLOAT_EQ(m.after.y, 5.0f);
    EXPECT_EQ(s.hero->current_state_anim, "Stilts");
}

TEST(PlayerControllerMove, StraightLineModeGlidesAtAFixedHeight) {
    // The three flags share one motion rule, so the loop runs the same checks through a member
    // pointer. Each flag gets a fresh stage, which keeps an earlier flag from staying set.
    for (bool PlayerController::*flag :
         {&PlayerController::isLeoDu, &PlayerController::isRoof, &PlayerController::isFly}) {
        HeroStage s;
        on_open_ground(s);
        s.hero->*flag = true;
        Moved m = move_once(s, -0.9f, 0.4f);
        EXPECT_FLOAT_EQ(m.after.y, 3.8f);
        // This is about 0.08 per step, or roughly 4 units per second, and does not scale with the
        // stick's 0.4.
        EXPECT_NEAR(m.after.z - m.before.z, 0.999f * 0.5f * 8.0f * 0.02f, 1e-5);
        EXPECT_NEAR(m.after.x - m.before.x, 0.04f * 0.02f, 1e-6) << "whatever H is";
        // With no forward stick the hero stops advancing and its height is set to 3.5 instead of
        // 3.8.
        m = move_once(s, 0.5f, 0.0f);
        EXPECT_FLOAT_EQ(m.after.y, 3.5f);
        EXPECT_FLOAT_EQ(m.after.z, m.before.z);
    }
}

// The stick (0.6, 0.8) has length 1, so its parts can be compared directly with the facing vector.
// One step moves 0.6 x 8 x 0.02 = 0.096 sideways and 0.128 forward.
TEST(PlayerControllerMove, OnFootTheStickDrivesTheControllerAtSpeed) {
    HeroStage s;
    on_open_ground(s);
    Moved m = move_once(s, 0.6f, 0.8f);
    EXPECT_NEAR(m.after.x - m.before.x, 0.6f * 8 * 0.02f, 2e-3);
    EXPECT_NEAR(m.after.z - m.before.z, 0.8f * 8 * 0.02f, 2e-3);
    EXPECT_EQ(s.hero->current_state_anim, "run");
    // Facing follows the stick.
    const Vec3 f = s.hero->transform()->forward();
    EXPECT_NEAR(f.x, 0.6f, 1e-4);
    EXPECT_NEAR(f.z, 0.8f, 1e-4);
}

TEST(PlayerControllerMove, WithAnAxisAtZeroTheHeroIdlesKeepsItsFacingAndStillMoves) {
    HeroStage s;
    on_open_ground(s);
    // The first move turns the hero away from straight ahead, so a later turn towards the stick
    // (0, 1) would show as a changed rotation.
    move_once(s, 0.6f, 0.8f);
    const Quat facing = s.hero->transform()->rotation();
    Moved m = move_once(s, 0.0f, 1.0f);
    EXPECT_EQ(s.hero->current_state_anim, "idle");
    EXPECT_EQ(s.hero->anim->current_state(), "idle");
    EXPECT_EQ(s.hero->transform()->rotation(), facing);
    // The full step is 1 x 8 x 0.02 = 0.16: the idle state does not stop the motion.
    EXPECT_GT(m.after.z - m.before.z, 0.1f);
}

TEST(PlayerControllerMove, AirborneTheVerticalTermGrowsByGravity) {
    HeroStage s;
    s.hold();
    // Height 40 leaves the hero in the air for all the moves below, so no landing resets the
    // vertical term.
    s.put_hero(Vec3(-4, 40, -4));
    s.h.step();
    move_once(s, 0.0f, 0.0f);  // the grounded flag is the last move's: this one leaves the ground
    s.hero->verticalGravity = 0.0f;
    for (int i = 0; i < 5; ++i) move_once(s, 0.0f, 0.0f);
    // Five steps of 0.02 s make 0.1 s, and at -15 per second the term reaches -1.5.
    EXPECT_NEAR(s.hero->verticalGravity, -15.0f * 0.1f, 1e-4);
    EXPECT_NEAR(s.hero->movement.y, s.hero->verticalGravity, 1e-6);
}

// Each case sets one mode flag on a fresh hero and makes one move. The flag decides both the
// animation state and which accessory objects are active, and the others have to be inactive.
TEST(PlayerControllerMove, EachStatePlaysOnceWithItsAccessories) {
    struct Case {
        bool PlayerController::*flag;
        const char* state;
        const char* shown;  // the accessory object shown ("" for none)
    };
    const std::vector<Case> cases = {
        {nullptr, "run", ""},
        {&PlayerController::ispushing, "push", ""},
        {&PlayerController::isPushBall, "push", ""},
        {&PlayerController::isSwimming, "swimming", ""},
        {&PlayerController::isRush, "Rush", ""},
        {&PlayerController::isBo, "Bo", ""},
        {&PlayerController::isSkates, "Skates", "skate_l"},
        {&PlayerController::isStilts, "Stilts", "stilt_l"},
        {&PlayerController::isRoof, "Roof", "roof"},
        {&PlayerController::isLeoDu, "LeoDu", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        HeroStage s;
        on_open_ground(s);
        // With no flag the hero is on foot, and the stick below has both axes non-zero, which
        // gives "run" rather than "idle".
        if (c.flag) s.hero->*c.flag = true;
        move_once(s, 0.3f, 0.5f);
        EXPECT_EQ(s.hero->current_state_anim, c.state);
        EXPECT_EQ(s.hero->anim->current_state(), c.state);
        for (const char* acc : {"skate_l", "skate_r", "stilt_l", "stilt_r", "roof"}) {
            // Comparing the first four letters lets one name stand for a pair: "skate_l" in the
            // table expects skate_r to be shown too, and "stilt_l" expects stilt_r.
            const bool expect = std::string(c.shown) != "" &&
                                std::string(acc).substr(0, 4) == std::string(c.shown).substr(0, 4);
            EXPECT_EQ(s.h.object(acc)->active_self(), expect) << acc;
        }
    }
}

// The comparison is with the hero's own current_state_anim, not with what the animator is playing.
// That is why the second "run" is dropped although the animator has moved to "push".
TEST(PlayerControllerMove, ChangeAnimationStatePlaysOnlyANewState) {
    HeroStage s;
    s.hold();
    s.hero->change_animation_state("run");
    s.hero->anim->Play("push");  // something else moved the animator meanwhile
    s.hero->change_animation_state("run");
    EXPECT_EQ(s.hero->anim->current_state(), "push");
    s.hero->change_animation_state("idle");
    EXPECT_EQ(s.hero->anim->current_state(), "idle");
}

TEST(PlayerControllerStart, WearsTheStoredSkinAndGetsTheStoredPet) {
    struct Case {
        int player, pet;
        const char* skin;
        const char* pet_name;
    };
    // A stored index with no entry (bad data) falls back to the first.
    const std::vector<Case> cases = {{0, 0, "skin0_red", "Pet0_dog"},
                                     {1, 1, "skin1_crimson", "Pet1_cat"},
                                     {7, -2, "skin0_red", "Pet0_dog"}};
    for (const Case& c : cases) {
        // The stage is built without its first frames because the stored indices must be in Prefs
        // before start-up reads them.
        HeroStage s(false);
        Prefs::set_int("IndexPlayer", c.player);
        Prefs::set_int("IndexPet", c.pet);
        s.start();
        EXPECT_TRUE(s.hero->gameRun);
        EXPECT_EQ(s.hero->mass_player->material_name(), c.skin);
        ASSERT_TRUE(s.hero->currentPet);
        EXPECT_EQ(s.hero->currentPet->name(), c.pet_name);
        EXPECT_TRUE(s.hero->currentPet->active_in_hierarchy());
    }
}

// The pet draws points from tempPointMovePets and refills the list when it is empty. The test
// watches only the size of that list from frame to frame and takes endPointPet as the point just
// picked.
TEST(PlayerControllerPet, EachPassVisitsEveryPointOnce) {
    HeroStage s;
    s.hold();
    // The picks of each pass, told by the points left in it: a refill puts all three back (and
    // the pet may then pick the point it stands on); each pick takes one out.
    std::vector<std::vector<Transform*>> passes;
    // The frame limit ends the loop if the pet stops moving, and the pass count below then fails.
    for (int frame = 0; frame < 1500 && passes.size() < 5; ++frame) {
        const size_t before = s.hero->tempPointMovePets.size();
        s.h.step();
        const size_t after = s.hero->tempPointMovePets.size();
        // Growth from an empty list marks a refill and opens a new pass. Picks seen before the
        // first refill are dropped, since their pass may have begun before the watching did.
        if (before == 0 && after > 0) passes.emplace_back();
        // A pick shows as one point fewer, for example 3 to 2. When refill and pick fall in the
        // same frame the size goes from 0 to 2, which the second condition catches.
        if (!passes.empty() && (after + 1 == before || (before == 0 && after == 2)))
            passes.back().push_back(s.hero->endPointPet.get());
    }
    ASSERT_EQ(passes.size(), 5u) << "the pet keeps moving between its points";
    // The loop above stops as soon as the fifth pass opens, so that pass is incomplete and only
    // the first four are checked. Three picks with three distinct points mean no repeat and no
    // omission.
    for (size_t i = 0; i + 1 < passes.size(); ++i) {
        std::set<Transform*> points(passes[i].begin(), passes[i].end());
        EXPECT_EQ(passes[i].size(), 3u) << "pass " << i;
        EXPECT_EQ(points.size(), 3u) << "pass " << i;
    }
}

TEST(PlayerControllerPet, WithASinglePointThePetStaysThere) {
    HeroStage s(false);
    // The list is cut before start-up, so the pet has a single point from its first frame. Each
    // refill can then only offer the point where it already stands.
    s.hero->listPointMovePets.resize(1);
    s.start();
    s.hold();
    s.h.step(120);
    const Vec3 point = s.hero->listPointMovePets[0]->position();
    EXPECT_LT(glm::length(s.hero->currentPet->transform()->position() - point), 1e-4f);
    EXPECT_EQ(s.hero->endPointPet.get(), s.hero->listPointMovePets[0].get());
}

// A shove needs three things at once: mass on the hero, a block that is not kinematic, and the
// hero's own colour. Each failing case takes away just one of them.
TEST(PlayerControllerShove, WalkingIntoItsLooseBlockShovesIt) {
    struct Case {
        const char* name;
        const char* box;
        float mass;
        bool kinematic;
        bool shoved;
    };
    const std::vector<Case> cases = {{"loose red block", "box", 3, false, true},
                                     {"no mass", "box", 0, false, false},
                                     {"kinematic", "box", 3, true, false},
                                     {"not the hero's colour", "blue_box", 3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroStage s;
        s.hold();
        const Vec3 box = s.h.object(c.box)->transform()->position();
        // The hero stands 1.6 behind the block's centre, close enough for the 0.5 move below to
        // touch it.
        s.put_hero(Vec3(box.x, 1, box.z - 1.6f));
        auto* rb = s.h.get<Rigidbody>(c.box);
        rb->set_kinematic(c.kinematic);
        s.h.step();
        s.hero->count_dumbles = c.mass;
        {
            FixedStep fixed;
            // Moving the controller directly tests the contact response alone, without push_event,
            // which changes the kinematic flag and moves the block itself.
            s.hero->controller->move(Vec3(0, 0, 0.5f));
        }
        const Vec3 v = rb->velocity();
        if (c.shoved) {
            EXPECT_NEAR(v.z, 4.0f, 1e-3);
            // The shove is level: speed 4 along z with no upward part.
            EXPECT_NEAR(v.y, 0.0f, 1e-6);
        } else {
            EXPECT_NEAR(glm::length(v), 0.0f, 1e-4);
        }
        // Over real physics steps the shoved block slides on, slowed by its drag.
        const float z = s.h.object(c.box)->transform()->position().z;
        // The hero is moved aside so that no further contact adds to the slide measured below.
        s.hero->transform()->set_position(Vec3(box.x + 5, 1, box.z - 4));
        s.h.step_seconds(0.5);
        const float moved = s.h.object(c.box)->transform()->position().z - z;
        if (c.shoved)
            EXPECT_GT(moved, 0.3f) << "the shove did not move the block";
        else
            EXPECT_NEAR(moved, 0.0f, 0.01f);
    }
}

// The hero is not held here: real frames carry it into the trigger piece. A crossing needs both a
// red piece and a stage of kind LeoDu or Roof; the last two cases each lack one of these.
TEST(PlayerControllerCrossing, RedPiecesCarryTheHeroThroughLeoDuAndRoofStages) {
    struct Case {
        const char* name;
        int kind;
        const char* piece;
        bool crosses;
    };
    using C = ConstaneGame;
    const std::vector<Case> cases = {{"LeoDu", C::IS_LEO_DU, "leodu", true},
                                     {"Roof", C::IS_ROOF, "leodu", true},
                                     {"a yellow piece", C::IS_LEO_DU, "leodu_y", false},
                                     {"a push stage", C::IS_PUSH, "leodu", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeroStage s;
        const Vec3 piece = s.h.object(c.piece)->transform()->position();
        // The hero is lined up with the piece in x, because the crossing glides almost straight
        // along z and does not steer by the stick.
        s.put_hero(Vec3(piece.x, 1, 3.0f));
        s.set_kind(c.kind);
        s.hero->count_dumbles = 3.0f;
        LogLines log;
        s.h.set_stick(0.1f, 1.0f);
        s.h.step(10);
        // The two cases that must not cross check isLeoDu, which has to stay false.
        const bool flag = c.kind == C::IS_ROOF ? s.hero->isRoof : s.hero->isLeoDu;
        EXPECT_EQ(flag, c.crosses);
        // Without a crossing there is no stage to complete, so the hero must still be in stage 0.
        if (!c.crosses) {
            s.h.release_stick();
            EXPECT_EQ(s.hero->actual_sub_level, 0);
            continue;
        }
        // This is the glide height for a stick pushed forward.
        EXPECT_NEAR(s.hero->transform()->position().y, 3.8f, 1e-4);
        EXPECT_LT(s.hero->count_dumbles, 3.0f) << "the half rate drains inside the piece";
        // 11 units at 4 per second.
        s.h.step_seconds(3.2);
        // 3.2 s at 4 per second covers 12.8 units, enough for the 11, so the crossing is over by
        // now.
        s.h.release_stick();
        EXPECT_EQ(s.hero->actual_sub_level, 1);
        EXPECT_FALSE(s.hero->isLeoDu);
        EXPECT_FALSE(s.hero->isRoof);
        // The used piece is switched off but stays in the scene, unlike a pusher, which is
        // destroyed when its stage is completed.
        EXPECT_FALSE(s.h.get<BoxPush>(c.piece)->active_push);
        EXPECT_TRUE(s.h.object(c.piece)) << "a piece is not destroyed";
        EXPECT_EQ(s.red_in_stage(1), 4);
        // Completing a stage by crossing does not log "ddd", while completing one by pushing a
        // block does.
        EXPECT_EQ(log.count("ddd"), 0);
    }
}
