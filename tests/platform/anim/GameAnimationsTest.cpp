// The committed controllers and clips (tools/gen_anim.py) on a puppet with the six named parts.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "AnimTestUtil.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Assets.h"
#include "support/SceneHarness.h"

using namespace kv;

using namespace anim_test;

namespace {

// Names must match the controller's states exactly, including case. The order matters too: poses
// are collected in it, and failure messages look names up by the same index.
const char* const race_states[] = {"idle",   "run", "push", "swimming", "Skates", "LeoDu",
                                   "Stilts", "Fly", "Bo",   "Rush",     "Roof",   "win"};
// The puppet uses each of these both as id, by which the tests find the object, and as name, by
// which the animator finds the part.
const char* const parts[] = {"torso", "head", "arm_l", "arm_r", "leg_l", "leg_r"};

// The puppet layout the clips are made for: torso and legs on the model, head and arms on the
// torso.
std::string puppet(const std::string& controller) {
    // The raw string is closed and reopened around the path, which goes in as it is, without JSON
    // escaping.
    return R"({"objects": [{"id": "model", "name": "Model",
      "components": [{"type": "Animator", "fields": {"controller": ")" +
           controller + R"("}}],
      "children": [
        {"id": "torso", "name": "torso", "position": [0, 0.9, 0], "children": [
          {"id": "head", "name": "head", "position": [0, 0.7, 0]},
          {"id": "arm_l", "name": "arm_l", "position": [-0.35, 0.6, 0]},
          {"id": "arm_r", "name": "arm_r", "position": [0.35, 0.6, 0]}]},
        {"id": "leg_l", "name": "leg_l", "position": [-0.15, 0.9, 0]},
        {"id": "leg_r", "name": "leg_r", "position": [0.15, 0.9, 0]}]}]})";
}

// Holds copies of the local values, so a pose stays as it was when the puppet moves on.
struct PuppetPose {
    std::map<std::string, Quat> rotation;
    std::map<std::string, Vec3> position;
};

PuppetPose pose_of(SceneHarness& h) {
    PuppetPose p;
    for (const char* part : parts) {
        p.rotation[part] = h.object(part)->transform()->local_rotation();
        p.position[part] = h.object(part)->transform()->local_position();
    }
    return p;
}

// The largest turn of any part between two poses, in degrees.
float largest_turn(const PuppetPose& a, const PuppetPose& b) {
    // Only rotations count: two poses that differ in nothing but position give 0.
    float most = 0.0f;
    for (const char* part : parts)
        most = std::fmax(most, angle_between(a.rotation.at(part), b.rotation.at(part)));
    return most;
}

}  // namespace

TEST(GameAnimations, RacerControllerHasEveryRaceStateWithALoopingClip) {
    Assets::set_root(std::string(KV_SOURCE_DIR) + "/assets");
    ErrorLines errors;
    auto c = Assets::load<AnimatorController>("anim/Racer.json");
    ASSERT_TRUE(c.ok()) << c.error();
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
    EXPECT_EQ(c.value()->states()[size_t(c.value()->default_state())].name, "idle");
    for (const char* name : race_states) {
        SCOPED_TRACE(name);
        int i = c.value()->find_state(name);
        // Must come before the cast below, which would turn a negative index into a huge one.
        ASSERT_GE(i, 0);
        const auto& clip = c.value()->states()[size_t(i)].clip;
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->loop()) << "a racer holds each state until told otherwise";
        EXPECT_GT(clip->length(), 0.2f);
    }
}

TEST(GameAnimations, EveryRaceStatePosesThePuppetItsOwnWay) {
    SceneHarness h;
    ErrorLines errors;
    ASSERT_TRUE(h.load_text(puppet("anim/Racer.json"))) << h.last_error();
    Animator* anim = h.get<Animator>("model");
    std::vector<PuppetPose> poses;
    for (const char* name : race_states) {
        anim->Play(name);
        // Every state is sampled 0.5 s after its Play, by which time the fade from the state
        // before should no longer shape the pose. Changing this time changes which moments of the
        // clips are compared.
        h.step_seconds(0.5);
        ASSERT_EQ(anim->current_state(), name);
        poses.push_back(pose_of(h));
        for (const char* part : parts) {
            const Vec3& p = poses.back().position[part];
            ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << part;
        }
    }
    // Compares each pair once, 66 pairs for 12 states; at least one part must differ by more than
    // 10 degrees.
    for (size_t i = 0; i < poses.size(); ++i)
        for (size_t j = i + 1; j < poses.size(); ++j)
            EXPECT_GT(largest_turn(poses[i], poses[j]), 10.0f)
                << race_states[i] << " and " << race_states[j] << " look alike";
    // A looping state keeps moving: "run" half a stride later has its arms elsewhere.
    anim->Play("run");
    // Gives the change from "win" time to settle, so the turn measured next comes from the run
    // clip and not from a fade.
    h.step_seconds(0.5);
    PuppetPose a = pose_of(h);
    h.step_seconds(0.3);
    EXPECT_GT(largest_turn(a, pose_of(h)), 30.0f);
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(GameAnimations, PetTrotsFromTheStartAndRunnerFollowsItsParameters) {
    SceneHarness h;
    ASSERT_TRUE(h.load_text(puppet("anim/Pet.json"))) << h.last_error();
    // No Play and no parameter is set: the pet must reach "run" as its default state.
    h.step_seconds(0.1);
    PuppetPose a = pose_of(h);
    EXPECT_EQ(h.get<Animator>("model")->current_state(), "run");
    h.step_seconds(0.18);
    EXPECT_GT(largest_turn(a, pose_of(h)), 20.0f) << "its legs move on their own";

    SceneHarness r;
    ASSERT_TRUE(r.load_text(puppet("anim/Runner.json"))) << r.last_error();
    Animator* anim = r.get<Animator>("model");
    r.step();
    EXPECT_EQ(anim->current_state(), "idle");
    anim->SetBool("IsRun", true);
    r.step();
    EXPECT_EQ(anim->current_state(), "run");
    // IsRun stays true throughout, so when the attack is over the runner has to end up in "run"
    // again, not in "idle".
    anim->SetTrigger("Attacking");
    r.step();
    EXPECT_EQ(anim->current_state(), "attack");
    r.step_seconds(0.5);
    EXPECT_EQ(anim->current_state(), "run") << "the punch ends and the runner runs on";
}
