// The animator on a small puppet: states by name, parameters, cross-fades, poses and bad data.
#include <gtest/gtest.h>

#include "AnimTestUtil.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Assets.h"
#include "support/SceneHarness.h"

using namespace kv;

using namespace anim_test;

namespace {

// A model with a torso and an arm below it, animated by tests/fixtures/anim/Puppet.json.
constexpr const char* puppet_scene = R"({"objects": [
  {"id": "model", "name": "Model",
   "components": [{"type": "Animator", "fields": {"controller": "anim/Puppet.json"}}],
   "children": [{"id": "torso", "name": "torso", "position": [0, 1, 0],
                 "children": [{"id": "arm_l", "name": "arm_l", "position": [-0.4, 0.3, 0],
                               "rotation": [10, 0, 0]}]}]}]})";

// Each test gets a fresh harness and puppet. The pointers are borrowed from the loaded scene and
// are set in SetUp, whose fatal assertions keep the test body from running on null.
class AnimatorTest : public testing::Test {
protected:
    SceneHarness h;
    Animator* anim = nullptr;
    Transform* torso = nullptr;
    Transform* arm = nullptr;
    // Must match the arm's "rotation" in puppet_scene, since every turn is measured from it.
    const Quat arm_rest = math::from_euler_degrees(Vec3(10, 0, 0));

    void SetUp() override {
        // The scene names its controller by a path relative to this root, so the root has to be
        // set before the load.
        Assets::set_root(std::string(KV_SOURCE_DIR) + "/tests/fixtures");
        ASSERT_TRUE(h.load_text(puppet_scene)) << h.last_error();
        anim = h.get<Animator>("model");
        ASSERT_NE(anim, nullptr);
        torso = h.object("torso")->transform();
        arm = h.object("arm_l")->transform();
    }
    // The arm's turn away from its rest rotation, in degrees.
    float arm_turn() const { return angle_between(arm->local_rotation(), arm_rest); }
};

}  // namespace

TEST_F(AnimatorTest, EntersTheDefaultStateThenPlaysStatesByName) {
    // Loading alone enters no state: the name stays empty until the first step takes the default
    // one.
    EXPECT_EQ(anim->current_state(), "");
    h.step();
    EXPECT_EQ(anim->current_state(), "idle");
    anim->Play("reach");
    EXPECT_EQ(anim->current_state(), "reach") << "readable at once, before the next frame";
    // A step is 1/60 s, so 30 steps are 0.5 s, half of a clip that lasts 1 s.
    h.step(30);
    EXPECT_NEAR(anim->normalized_time(), 0.5f, 1e-3f);
    anim->Play("reach");
    EXPECT_NEAR(anim->normalized_time(), 0.5f, 1e-3f) << "playing the current state goes on";
    anim->Play("reach", 0.0f);
    EXPECT_NEAR(anim->normalized_time(), 0.0f, 1e-6f) << "asked to, it restarts";
    EXPECT_TRUE(anim->has_state("run"));
    EXPECT_FALSE(anim->has_state("Run")) << "names are exact";
}

TEST_F(AnimatorTest, AClipMovesNamedPartsFromTheirRestPose) {
    anim->Play("reach");  // the first state entered does not fade
    h.step(30);
    // Half-way through a linear clip: arm turned 45 degrees from rest, torso raised and grown.
    EXPECT_NEAR(angle_between(arm->local_rotation(), arm_rest * roll(45)), 0.0f, 0.5f);
    // Half-way between the rest height of 1 given by the scene and the 2 reached at the clip's
    // end.
    EXPECT_NEAR(torso->local_position().y, 1.5f, 1e-3f);
    EXPECT_NEAR(torso->local_position().x, 0.0f, 1e-6f);
    EXPECT_NEAR(torso->local_scale().x, 1.5f, 1e-3f);
    EXPECT_NEAR(arm->local_position().x, -0.4f, 1e-6f) << "unanimated channels keep rest";
    // 90 steps in all, 1.5 s, well past the end of the clip.
    h.step(60);
    EXPECT_NEAR(arm_turn(), 90.0f, 0.5f) << "a clip without loop holds its last pose";
    EXPECT_NEAR(torso->local_position().y, 2.0f, 1e-3f);
    // "idle" moves only the arm: the torso goes back to rest once the fade is over.
    anim->Play("idle");
    // 15 steps are 0.25 s, which must outlast the fade; a shorter wait would find the torso still
    // between the two poses.
    h.step(15);
    EXPECT_NEAR(torso->local_position().y, 1.0f, 1e-4f);
    EXPECT_NEAR(torso->local_scale().y, 1.0f, 1e-4f);
    EXPECT_NEAR(arm_turn(), 0.0f, 0.5f);
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheOldPoseToTheNewOne) {
    // Idle has to be entered first. Were "run" the first state, it would start without a fade and
    // there would be no blend to measure.
    h.step();
    anim->Play("run");  // arm out at 90 degrees, 0.2 s fade from idle
    // 6 steps are 0.1 s, half of the 0.2 s fade, so the arm is half-way from 0 to 90 degrees.
    h.step(6);
    EXPECT_TRUE(anim->is_fading());
    EXPECT_NEAR(arm_turn(), 45.0f, 1.0f);
    // 13 steps in all, one more than the 12 that the fade takes.
    h.step(7);
    EXPECT_FALSE(anim->is_fading());
    EXPECT_NEAR(arm_turn(), 90.0f, 0.5f);
    // A switch in the middle of a fade starts from the pose shown, with no jump.
    anim->Play("idle");
    h.step(3);
    float mid = arm_turn();
    anim->Play("run");
    h.step(1);
    // The margin leaves room for the one step of the new fade, while a snap to a pose more than 8
    // degrees from the one shown would fail.
    EXPECT_NEAR(arm_turn(), mid, 8.0f);
}

TEST_F(AnimatorTest, BoolParametersDriveTransitionsBothWays) {
    h.step();
    EXPECT_TRUE(anim->GetBool("Ready")) << "the controller's default";
    EXPECT_FALSE(anim->GetBool("IsRun"));
    // The value can be read back at once, but the state changes only in the next step, when
    // transitions are looked at.
    anim->SetBool("IsRun", true);
    EXPECT_TRUE(anim->GetBool("IsRun"));
    h.step();
    EXPECT_EQ(anim->current_state(), "walk");
    h.step(20);
    EXPECT_EQ(anim->current_state(), "walk") << "a bool that stays true leads nowhere new";
    anim->SetBool("IsRun", false);
    h.step();
    EXPECT_EQ(anim->current_state(), "idle");
}

TEST_F(AnimatorTest, TriggerFiresOneTransitionAndIsUsedUp) {
    h.step();
    anim->Play("run");
    // Set while in "run", not in the default state, to show that the attack does not depend on
    // where it starts.
    anim->SetTrigger("Attacking");
    h.step();
    EXPECT_EQ(anim->current_state(), "attack") << "from any state";
    EXPECT_FALSE(anim->GetBool("Attacking")) << "used up by the transition";
    // The attack clip lasts 1 s at speed 2; at its end the exit-time transition returns to idle.
    h.step(28);
    // 1 s at speed 2 is 0.5 s, or 30 steps. With the step that entered the state, 29 have passed
    // here; the 3 below go beyond the end.
    EXPECT_EQ(anim->current_state(), "attack");
    h.step(3);
    EXPECT_EQ(anim->current_state(), "idle");
    // A trigger reset before the next frame fires nothing.
    anim->SetTrigger("Attacking");
    // Set and reset fall between two steps, so no step ever sees the trigger set.
    anim->ResetTrigger("Attacking");
    h.step();
    EXPECT_EQ(anim->current_state(), "idle");
}

TEST_F(AnimatorTest, CopiesAnimateTheirOwnParts) {
    h.step();
    GameObject* copy = h.world().instantiate(h.object("model"));
    Animator* copy_anim = copy->get_component<Animator>();
    ASSERT_NE(copy_anim, nullptr);
    // The copy has not stepped yet, so "run" is its first state and starts without a fade. That is
    // why two steps are enough to find its arm at the full 90 degrees; a copy that took over the
    // original's idle state would still be blending.
    copy_anim->Play("run");
    h.step(2);
    // Model, then torso, then arm: the path follows the child order in puppet_scene.
    Transform* copy_arm = copy->transform()->child(0)->child(0);
    EXPECT_NEAR(angle_between(copy_arm->local_rotation(), arm_rest * roll(90)), 0.0f, 0.5f);
    EXPECT_NEAR(arm_turn(), 0.0f, 0.5f) << "the original stays idle";
    EXPECT_EQ(anim->current_state(), "idle");
}

TEST_F(AnimatorTest, UnknownStatesAndParametersWriteOneLineAndChangeNothing) {
    h.step();
    anim->Play("run");
    // Lets the fade end, so that the arm stands at 90 degrees and any later change must come from
    // the bad calls.
    h.step(20);
    // Made only after SetUp has loaded the controller, so that a line about its broken "ghost"
    // state is not counted below.
    ErrorLines errors;
    // Twelve bad calls must give four lines: each mistake is reported the first time and then kept
    // quiet, so a call made every frame cannot flood the log. The lines come in the order of the
    // first round.
    for (int i = 0; i < 3; ++i) {
        anim->Play("sprint");
        anim->Play("ghost");  // its clip did not load
        anim->SetBool("Jump", true);
        anim->SetTrigger("IsRun");  // a bool, not a trigger
        h.step();
    }
    ASSERT_EQ(errors.lines.size(), 4u);
    EXPECT_NE(errors.lines[0].find("sprint"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("Model"), std::string::npos) << "names the object";
    EXPECT_NE(errors.lines[1].find("ghost"), std::string::npos) << errors.lines[1];
    EXPECT_NE(errors.lines[2].find("Jump"), std::string::npos) << errors.lines[2];
    EXPECT_NE(errors.lines[3].find("IsRun"), std::string::npos) << errors.lines[3];
    EXPECT_EQ(anim->current_state(), "run");
    EXPECT_NEAR(arm_turn(), 90.0f, 0.5f);
    EXPECT_FALSE(anim->GetBool("Jump"));
}

TEST(AnimatorData, AClipThatDoesNotLoadIsReportedWithItsStateWhenTheControllerLoads) {
    Assets::set_root(std::string(KV_SOURCE_DIR) + "/tests/fixtures");
    // An earlier test may have loaded this controller already, and one taken from the cache would
    // not report its missing clip again.
    Assets::clear_cache<AnimatorController>();
    ErrorLines errors;
    auto c = Assets::load<AnimatorController>("anim/Puppet.json");
    ASSERT_TRUE(c.ok()) << c.error();
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("ghost"), std::string::npos) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find("no_such_clip"), std::string::npos) << errors.lines[0];
    // The broken state keeps its place in the list with a null clip, so its name is still found
    // and the other states still play.
    EXPECT_EQ(c.value()->states()[size_t(c.value()->find_state("ghost"))].clip, nullptr);
    EXPECT_NE(c.value()->states()[size_t(c.value()->find_state("run"))].clip, nullptr);
}

TEST(AnimatorData, ABrokenControllerPathKeepsTheSceneAndLeavesTheAnimatorStill) {
    SceneHarness h;
    Assets::set_root(std::string(KV_SOURCE_DIR) + "/tests/fixtures");
    // Has to exist before the load, because the first line is written during it.
    ErrorLines errors;
    ASSERT_TRUE(h.load_text(R"({"objects": [{"id": "m", "name": "Model",
      "components": [{"type": "Animator", "fields": {"controller": "anim/NoSuch.json"}}],
      "children": [{"id": "arm", "name": "arm_l"}]}]})"))
        << h.last_error();
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("anim/NoSuch.json"), std::string::npos) << errors.lines[0];
    Animator* anim = h.get<Animator>("m");
    ASSERT_NE(anim, nullptr);
    // Repeated to show that Play and SetBool together add a single line, not one for each call or
    // frame.
    for (int i = 0; i < 3; ++i) {
        anim->Play("run");
        anim->SetBool("IsRun", true);
        h.step();
    }
    EXPECT_EQ(anim->current_state(), "");
    EXPECT_FALSE(anim->GetBool("IsRun"));
    EXPECT_EQ(errors.lines.size(), 2u) << "one more line for the animator with nothing to play";
}

TEST(AnimatorData, BadControllerFilesFailWithALineNamingTheEntry) {
    Assets::set_root(std::string(KV_SOURCE_DIR) + "/tests/fixtures");
    // A valid "states" entry without the outer braces; the cases build on it so that what they add
    // is the only fault.
    const std::string state = R"("states": [{"name": "idle", "clip": "anim/clips/rest.json"}])";
    // The texts are std::string because some are joined at run time, and a plain pointer into such
    // a temporary would dangle. Among the rules held here: a transition needs conditions or an
    // exit time, may name only declared states and parameters, and may not test a trigger with
    // "is".
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"[1, 2]", "not a JSON object"},
        {"{\"states\": []}", "states"},
        {R"({"states": [{"clip": "anim/clips/rest.json"}]})", "states[0]"},
        {R"({"states": [{"name": "idle"}]})", "clip"},
        {"{" + state + R"(, "default_state": "run"})", "default_state"},
        {"{" + state + R"(, "transitions": [{"from": "idle", "to": "run", "exit_time": 1}]})",
         "transitions[0]"},
        {"{" + state + R"(, "transitions": [{"from": "idle", "to": "idle"}]})", "conditions"},
        {"{" + state + R"(, "transitions": [{"from": "*", "to": "idle",
           "when": [{"param": "Nope", "is": true}]}]})",
         "parameter"},
        {"{" + state + R"(, "parameters": [{"name": "T", "type": "trigger"}], "transitions":
           [{"from": "*", "to": "idle", "when": [{"param": "T", "is": true}]}]})",
         "trigger"},
        {"{" + state + R"(, "parameters": [{"name": "F", "type": "float"}]})", "parameters[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = AnimatorController::from_text(c.text, "bad.json");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find("bad.json"), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
}
