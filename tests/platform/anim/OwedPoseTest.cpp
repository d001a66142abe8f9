// An animator owes its parts their pose until something reads or moves them. Two puppets play
// the same script; a watcher below one part of the second makes it write every pose at once, so
// the first, which owes, must read bit for bit like it at every point.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "AnimTestUtil.h"
#include "platform/anim/Animator.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {

// A model with a torso, an arm below it and a hand below that; `@` in the ids becomes `k`.
std::string owed_puppet(const std::string& k) {
    std::string s = R"({"id": "model@", "name": "Model",
   "components": [{"type": "Animator", "fields": {"controller": "anim/Puppet.json"}}],
   "children": [{"id": "torso@", "name": "torso", "position": [0, 1, 0],
                 "children": [{"id": "arm@", "name": "arm_l", "position": [-0.4, 0.3, 0],
                               "rotation": [10, 0, 0],
                               "children": [{"id": "hand@", "name": "hand",
                                             "position": [0, -0.5, 0]}]}]}]})";
    for (size_t at = s.find('@'); at != std::string::npos; at = s.find('@', at))
        s.replace(at, 1, k);
    return s;
}

struct Hears : TransformWatcher {
    int heard = 0;
    void placement_changed(Transform&) override { ++heard; }
};

class OwedPose : public testing::Test {
protected:
    ErrorLines quiet;  // the fixture controller's broken state reports at load
    SceneHarness h;
    Hears watch;
    Animator* owing = nullptr;
    Animator* eager = nullptr;

    void SetUp() override {
        Assets::set_root(std::string(KV_SOURCE_DIR) + "/tests/fixtures");
        const std::string scene =
            R"({"objects": [)" + owed_puppet("A") + ", " + owed_puppet("B") + "]}";
        ASSERT_TRUE(h.load_text(scene)) << h.last_error();
        owing = h.get<Animator>("modelA");
        eager = h.get<Animator>("modelB");
        h.object("handB")->transform()->set_watcher(&watch);
    }
    void TearDown() override {
        if (GameObject* hand = h.object("handB")) hand->transform()->set_watcher(nullptr);
    }
    Transform* t(const std::string& id) { return h.object(id)->transform(); }
    void both(void (*f)(Animator&)) {
        f(*owing);
        f(*eager);
    }
    // Every part and the hand below them, read on the owing puppet first, must equal the other.
    void expect_same(const char* when) {
        SCOPED_TRACE(when);
        for (const char* part : {"torso", "arm", "hand"}) {
            SCOPED_TRACE(part);
            Transform* a = t(std::string(part) + "A");
            Transform* b = t(std::string(part) + "B");
            EXPECT_TRUE(a->local_to_world() == b->local_to_world());
            EXPECT_TRUE(a->rotation() == b->rotation());
            EXPECT_TRUE(a->local_position() == b->local_position());
            EXPECT_TRUE(a->local_rotation() == b->local_rotation());
            EXPECT_TRUE(a->local_scale() == b->local_scale());
        }
        EXPECT_FALSE(owing->owes_pose()) << "a read writes what was owed";
    }
};

}  // namespace

TEST_F(OwedPose, ReadsSeeWhatAnImmediateWriteGivesThroughFadesSwitchesAndNewChildren) {
    h.step(3);
    EXPECT_TRUE(owing->owes_pose()) << "nothing has read its parts";
    EXPECT_FALSE(eager->owes_pose()) << "a watcher below a part hears every pose at once";
    EXPECT_GE(watch.heard, 3);
    expect_same("idle");

    // A fade starts from the pose shown, owed or not; then a switch in the middle of it.
    both([](Animator& a) { a.Play("run"); });
    h.step(4);
    EXPECT_TRUE(owing->owes_pose());
    expect_same("fading to run");
    h.step(2);
    both([](Animator& a) { a.Play("reach"); });
    h.step(3);
    both([](Animator& a) { a.Play("idle"); });
    h.step(3);
    expect_same("fading after a switch in the middle of a fade");
    h.step(20);
    expect_same("after switches in the middle of fades");

    // A child that joins a part while a pose is owed, with a watcher set on it at once, hears
    // every pose from then on as the other one does, and sits where the other one does.
    h.step(2);
    EXPECT_TRUE(owing->owes_pose());
    Hears heard[2];
    Transform* ring[2];
    for (int i = 0; i < 2; ++i) {
        const std::string k = i == 0 ? "A" : "B";
        ring[i] = h.world().create_object("ring" + k)->transform();
        ring[i]->set_local_position(Vec3(0.1f, 0.2f, 0.3f));
        ring[i]->set_parent(t("hand" + k), false);
        ring[i]->set_watcher(&heard[i]);
    }
    h.step(4);
    EXPECT_GT(heard[1].heard, 0);
    EXPECT_EQ(heard[0].heard, heard[1].heard);
    EXPECT_FALSE(owing->owes_pose());
    EXPECT_TRUE(ring[0]->local_to_world() == ring[1]->local_to_world());
    for (Transform* r : ring) r->set_watcher(nullptr);
    h.step(3);
    EXPECT_TRUE(owing->owes_pose()) << "with the watcher gone it owes again";
    EXPECT_TRUE(ring[0]->local_to_world() == ring[1]->local_to_world());

    // The same for a watcher set on a part's child that was marked as owed.
    h.step(2);
    EXPECT_TRUE(owing->owes_pose());
    Hears late;
    t("handA")->set_watcher(&late);
    const int before = watch.heard;
    h.step(4);
    EXPECT_GT(late.heard, 0);
    EXPECT_EQ(late.heard, watch.heard - before);
    t("handA")->set_watcher(nullptr);
    h.step(3);
    expect_same("after the watchers left");
}

TEST_F(OwedPose, PartsKeepTheLastPoseOfAnAnimatorThatStopsOrGoes) {
    both([](Animator& a) { a.Play("reach"); });
    h.step(7);
    both([](Animator& a) { a.set_enabled(false); });
    h.step(5);
    expect_same("stopped");
    both([](Animator& a) { a.set_enabled(true); });
    h.step(6);
    h.world().destroy(owing);
    h.world().destroy(eager);
    h.step(2);
    for (const char* part : {"torso", "arm", "hand"})
        EXPECT_TRUE(t(std::string(part) + "A")->local_to_world() ==
                    t(std::string(part) + "B")->local_to_world())
            << part;
}

namespace {
std::vector<float> floats(const Vec3& v) {
    return {v.x, v.y, v.z};
}
std::vector<float> floats(const Quat& q) {
    return {q.w, q.x, q.y, q.z};
}
std::vector<float> floats(const Mat4& m) {
    std::vector<float> out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) out.push_back(m[c][r]);
    return out;
}
}  // namespace

TEST_F(OwedPose, EachKindOfReadOfAPartOrOfWhatLiesBelowGetsTheOwedPoseFirst) {
    // Each read is the first one after a frame that moved the parts; the clip raises, grows and
    // turns them, so a value left from the frame before would show.
    struct Read {
        const char* what;
        const char* part;
        std::function<std::vector<float>(Transform&)> read;
    } reads[] = {
        {"local position", "torso", [](Transform& t) { return floats(t.local_position()); }},
        {"local rotation", "arm", [](Transform& t) { return floats(t.local_rotation()); }},
        {"local scale", "torso", [](Transform& t) { return floats(t.local_scale()); }},
        {"local euler angles", "arm", [](Transform& t) { return floats(t.local_euler_angles()); }},
        {"position below", "hand", [](Transform& t) { return floats(t.position()); }},
        {"rotation below", "hand", [](Transform& t) { return floats(t.rotation()); }},
        {"matrix below", "hand", [](Transform& t) { return floats(t.local_to_world()); }},
        {"forward", "arm", [](Transform& t) { return floats(t.forward()); }},
    };
    both([](Animator& a) { a.Play("reach"); });
    for (const Read& r : reads) {
        SCOPED_TRACE(r.what);
        h.step(2);
        ASSERT_TRUE(owing->owes_pose());
        EXPECT_EQ(r.read(*t(std::string(r.part) + "A")), r.read(*t(std::string(r.part) + "B")));
    }
    // A pose version read below a part moves as the other one does.
    h.step();
    const uint64_t a0 = t("handA")->pose_version(), b0 = t("handB")->pose_version();
    h.step();
    EXPECT_NE(t("handA")->pose_version(), a0);
    EXPECT_NE(t("handB")->pose_version(), b0);
}
