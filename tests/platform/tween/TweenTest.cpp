#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"

using namespace kv;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { world_.make_current(); }
    void TearDown() override { TweenSystem::clear(world_); }

    GameObject* make(const std::string& name, const Vec3& pos = Vec3(0.0f)) {
        GameObject* go = world_.create_object(name);
        go->transform()->set_position(pos);
        return go;
    }
    // One frame as the frame loop runs it: tweens advance, then destroyed objects go.
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            TweenSystem::step(dt);
            world_.flush_destroyed();
        }
    }

    World world_;
};

void expect_vec_eq(const Vec3& a, const Vec3& b) {
    EXPECT_FLOAT_EQ(a.x, b.x);
    EXPECT_FLOAT_EQ(a.y, b.y);
    EXPECT_FLOAT_EQ(a.z, b.z);
}

struct ArrivalCase {
    float duration;
    float dt;
    int frames;  // the frame on which the tween must land
};

// The tween lands bit-exactly on its end value on the frame its time runs out, never a frame
// late through float rounding of the summed deltas, and completes exactly once.
TEST_F(TweenTest, MoveLandsExactlyOnTheLastFrameAndCompletesOnce) {
    const ArrivalCase cases[] = {
        {0.3f, kFrame, 18},  {0.5f, kFrame, 30}, {0.3f, 0.02f, 15},
        {2.0f, kFrame, 120}, {0.5f, 0.02f, 25},  {0.0f, kFrame, 1},
    };
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "duration " << c.duration << " dt " << c.dt);
        GameObject* go = make("Dumble", Vec3(1, 2, 3));
        const Vec3 end(4.1f, -2.7f, 33.3f);
        int completed = 0;
        Tweens::move(go->transform(), end, c.duration).set_ease(Ease::linear).on_complete([&] {
            ++completed;
        });
        frames(c.frames - 1, c.dt);
        EXPECT_EQ(completed, 0);
        if (c.frames > 1) {
            EXPECT_NE(go->transform()->position(), end);
        }
        frames(1, c.dt);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(go->transform()->position(), end);  // exact, not nearly
        frames(10, c.dt);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(TweenSystem::count(), 0);
        world_.destroy(go);
    }
}

struct EaseCase {
    Ease ease;
    float at_half;
};

TEST_F(TweenTest, EasingShapesTheMidpoint) {
    const EaseCase cases[] = {
        {Ease::linear, 0.5f},      {Ease::out_quad, 0.75f},   {Ease::in_quad, 0.25f},
        {Ease::in_out_quad, 0.5f}, {Ease::out_cubic, 0.875f}, {Ease::in_cubic, 0.125f},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(int(c.ease));
        float seen = -1.0f;
        Tweens::value(10.0f, 20.0f, 1.0f, [&](float v) { seen = v; }).set_ease(c.ease);
        frames(5, 0.1f);
        EXPECT_NEAR(seen, 10.0f + 10.0f * c.at_half, 1e-4f);
        frames(5, 0.1f);
        EXPECT_EQ(seen, 20.0f);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    GameObject* go = make("Podium");
    Tweens::move(go->transform(), Vec3(0, 10, 0), 2.0f);
    frames(60);  // half the time
    EXPECT_NEAR(go->transform()->position().y, 7.5f, 1e-3f);
}

TEST_F(TweenTest, EveryCurveStartsAtZeroAndEndsAtOne) {
    const Ease all[] = {Ease::linear,      Ease::in_quad,     Ease::out_quad,     Ease::in_out_quad,
                        Ease::in_cubic,    Ease::out_cubic,   Ease::in_out_cubic, Ease::in_sine,
                        Ease::out_sine,    Ease::in_out_sine, Ease::in_back,      Ease::out_back,
                        Ease::in_out_back, Ease::out_bounce,  Ease::out_elastic};
    for (Ease e : all) {
        SCOPED_TRACE(int(e));
        EXPECT_EQ(ease_progress(e, 0.0f), 0.0f);
        EXPECT_EQ(ease_progress(e, 1.0f), 1.0f);
        EXPECT_EQ(ease_progress(e, 1.5f), 1.0f);
        // The back curve overshoots its end on the way.
        if (e == Ease::out_back) {
            EXPECT_GT(ease_progress(e, 0.7f), 1.0f);
        }
    }
}

// The target goes away in several ways; in each the tween is dropped without its completion.
TEST_F(TweenTest, TweenDiesQuietlyWithItsTarget) {
    enum class Gone { before_first_step, midway, removed_from_world, parent_destroyed };
    for (Gone how : {Gone::before_first_step, Gone::midway, Gone::removed_from_world,
                     Gone::parent_destroyed}) {
        SCOPED_TRACE(int(how));
        GameObject* parent = make("Parent");
        Ref<GameObject> parent_ref = parent;
        GameObject* go = make("Dumble");
        go->transform()->set_parent(parent->transform());
        int completed = 0;
        Tween t = Tweens::local_move(go->transform(), Vec3(0, 0, 9), 0.3f).on_complete([&] {
            ++completed;
        });
        switch (how) {
            case Gone::before_first_step:
                world_.destroy(go);
                break;
            case Gone::midway:
                frames(9);
                world_.destroy(go);  // pending: the handle reads null at once
                break;
            case Gone::removed_from_world:
                frames(9);
                world_.destroy(go);
                world_.flush_destroyed();  // the object is freed; its slot may be reused
                make("Reuser");
                break;
            case Gone::parent_destroyed:
                frames(9);
                world_.destroy(parent);
                break;
        }
        frames(30);
        EXPECT_EQ(completed, 0);
        EXPECT_FALSE(t.is_active());
        EXPECT_EQ(TweenSystem::count(), 0);
        world_.destroy(parent_ref.get());
        world_.flush_destroyed();
    }
}

TEST_F(TweenTest, CompletionMayDestroyItsTarget) {
    GameObject* go = make("Dumble");
    Ref<GameObject> ref = go;
    int completed = 0;
    Tweens::local_move(go->transform(), Vec3(0, 1, 0), 0.3f)
        .set_ease(Ease::linear)
        .on_complete([&, go] {
            ++completed;
            world_.destroy(go);
        });
    // A second tween on the same target, later in the list, must see it gone in the same step.
    int other_completed = 0;
    Tweens::local_scale(go->transform(), 2.0f, 0.3f).on_complete([&] { ++other_completed; });
    frames(18);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(other_completed, 0);
    EXPECT_FALSE(ref);
    frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(TweenSystem::count(), 0);
}

// A completion starting the next tween (a chain) and killing another one: the new tween first
// moves in the next step, the killed one never completes.
TEST_F(TweenTest, CompletionMayStartAndKillTweens) {
    GameObject* go = make("Panel");
    GameObject* other = make("Other");
    std::vector<std::string> log;
    Tween victim = Tweens::local_move(other->transform(), Vec3(5, 0, 0), 1.0f).on_complete([&] {
        log.push_back("victim");
    });
    Tweens::local_move(go->transform(), Vec3(1, 0, 0), 0.1f)
        .set_ease(Ease::linear)
        .on_complete([&] {
            log.push_back("first");
            victim.kill();
            Tweens::local_move(go->transform(), Vec3(1, 2, 0), 0.1f)
                .set_ease(Ease::linear)
                .on_complete([&] { log.push_back("second"); });
        });
    frames(6);
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    expect_vec_eq(go->transform()->local_position(), Vec3(1, 0, 0));  // the chain waits a step
    frames(3);
    EXPECT_NEAR(go->transform()->local_position().y, 1.0f, 1e-4f);
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(go->transform()->local_position(), Vec3(1, 2, 0));
    const Vec3 stopped = other->transform()->local_position();
    frames(60);
    EXPECT_EQ(other->transform()->local_position(), stopped);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
    GameObject* go = make("Block");
    int completed = 0;
    Tween t =
        Tweens::move(go->transform(), Vec3(10, 0, 0), 1.0f).set_ease(Ease::linear).on_complete([&] {
            ++completed;
        });
    frames(30);
    EXPECT_TRUE(t.is_active());
    t.kill();
    EXPECT_FALSE(t.is_active());
    const float x = go->transform()->position().x;
    EXPECT_NEAR(x, 5.0f, 1e-3f);
    frames(60);
    EXPECT_EQ(go->transform()->position().x, x);
    EXPECT_EQ(completed, 0);
    t.kill();  // again: nothing happens
    t.set_ease(Ease::linear).on_complete([&] { ++completed; });
    frames(5);
    EXPECT_EQ(completed, 0);
}

// Under a moved, turned and scaled parent, move works in world space and local_move in the
// parent's space.
TEST_F(TweenTest, WorldAndLocalMovesUnderATransformedParent) {
    GameObject* parent = make("Carrier", Vec3(10, 0, 0));
    parent->transform()->set_euler_angles(Vec3(0, 90, 0));
    parent->transform()->set_local_scale(Vec3(2.0f));
    GameObject* a = make("A");
    GameObject* b = make("B");
    a->transform()->set_parent(parent->transform(), false);
    b->transform()->set_parent(parent->transform(), false);

    const Vec3 goal(0, 0, 5);
    Tweens::move(a->transform(), goal, 0.3f).set_ease(Ease::linear);
    Tweens::local_move(b->transform(), goal, 0.3f).set_ease(Ease::linear);
    frames(9);  // midway: a heads straight for its world goal
    const Vec3 a_mid = a->transform()->position();
    EXPECT_NEAR(a_mid.x, 5.0f, 1e-3f);
    EXPECT_NEAR(a_mid.z, 2.5f, 1e-3f);
    frames(9);
    const Vec3 a_end = a->transform()->position();
    EXPECT_NEAR(a_end.x, goal.x, 1e-4f);
    EXPECT_NEAR(a_end.z, goal.z, 1e-4f);
    EXPECT_EQ(b->transform()->local_position(), goal);
    const Vec3 b_world = b->transform()->position();  // parent: +90° yaw, scale 2, at x = 10
    EXPECT_NEAR(b_world.x, 20.0f, 1e-4f);
    EXPECT_NEAR(b_world.z, 0.0f, 1e-4f);
}

// A world move follows its goal in world space even when the parent moves during the tween.
TEST_F(TweenTest, WorldMoveUnderAParentThatMovesMeanwhile) {
    GameObject* parent = make("Carrier");
    GameObject* go = make("Dumble");
    go->transform()->set_parent(parent->transform(), false);
    Tweens::move(go->transform(), Vec3(0, 0, 10), 0.5f);
    frames(10);
    parent->transform()->set_position(Vec3(3, 0, 0));
    frames(20);
    const Vec3 p = go->transform()->position();
    EXPECT_NEAR(p.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, 10.0f, 1e-4f);
}

TEST_F(TweenTest, LocalScaleUniformAndPerAxis) {
    GameObject* go = make("Page");
    GameObject* bar = make("Bar");
    bar->transform()->set_local_scale(Vec3(1, 2, 3));
    Tweens::local_scale(go->transform(), 2.0f, 0.5f).set_ease(Ease::linear);
    Tweens::local_scale(bar->transform(), Vec3(3, 2, 1), 0.5f).set_ease(Ease::linear);
    frames(15);
    expect_vec_eq(go->transform()->local_scale(), Vec3(1.5f));
    expect_vec_eq(bar->transform()->local_scale(), Vec3(2, 2, 2));
    frames(15);
    EXPECT_EQ(go->transform()->local_scale(), Vec3(2.0f));
    EXPECT_EQ(bar->transform()->local_scale(), Vec3(3, 2, 1));
}

// A delayed tween waits, then starts from wherever its target is by then.
TEST_F(TweenTest, DelayWaitsAndReadsTheStartWhenItStarts) {
    GameObject* go = make("Dumble");
    int completed = 0;
    Tweens::move(go->transform(), Vec3(0, 0, 10), 0.3f)
        .set_ease(Ease::linear)
        .set_delay(0.2f)
        .on_complete([&] { ++completed; });
    frames(6);
    EXPECT_EQ(go->transform()->position(), Vec3(0.0f));
    go->transform()->set_position(Vec3(0, 0, 4));  // moved during the delay
    frames(6);
    EXPECT_EQ(go->transform()->position(), Vec3(0, 0, 4));
    frames(9);  // half of the run
    EXPECT_NEAR(go->transform()->position().z, 7.0f, 1e-3f);
    frames(8);
    EXPECT_EQ(completed, 0);
    frames(1);  // 0.2 s + 0.3 s = 30 frames
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(go->transform()->position(), Vec3(0, 0, 10));
}

// The generic forms a UI fill tween is built on: a getter read at the start, a progress that
// ends at exactly 1, and both dying with a component target.
TEST_F(TweenTest, GenericTweensBoundToAComponent) {
    struct Fill : Component {
        float amount = 0.2f;
    };
    GameObject* go = make("Bar");
    Fill* fill = go->add_component<Fill>();
    Tweens::to(
        fill, [fill] { return fill->amount; }, [fill](float v) { fill->amount = v; }, 0.8f, 0.3f)
        .set_ease(Ease::linear);
    std::vector<float> progress;
    Tweens::custom(fill, 0.1f, [&](float t) { progress.push_back(t); }).set_ease(Ease::linear);
    frames(9);
    EXPECT_NEAR(fill->amount, 0.5f, 1e-4f);
    ASSERT_EQ(progress.size(), 6u);
    EXPECT_NEAR(progress[2], 0.5f, 1e-4f);
    EXPECT_EQ(progress.back(), 1.0f);
    frames(9);
    EXPECT_EQ(fill->amount, 0.8f);

    int calls = 0;
    Tweens::custom(fill, 1.0f, [&](float) { ++calls; });
    frames(3);
    world_.destroy(fill);  // the component alone
    frames(3);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(TweenSystem::count(), 0);
}

TEST_F(TweenTest, NullTargetMakesNoTween) {
    Ref<Transform> none;
    int completed = 0;
    Tween t = Tweens::move(none, Vec3(1), 0.1f).on_complete([&] { ++completed; });
    EXPECT_EQ(t.id(), 0u);
    EXPECT_FALSE(t.is_active());
    EXPECT_EQ(Tweens::custom(nullptr, 0.1f, [](float) {}).id(), 0u);
    frames(10);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(TweenSystem::count(), 0);
}

// Many tweens on one value: each advances in the order made, so the newest writes last.
TEST_F(TweenTest, OverlappingTweensApplyInTheOrderMade) {
    GameObject* go = make("Bar");
    float fill = 0.0f;
    std::vector<uint64_t> order;
    for (int i = 1; i <= 5; ++i) {
        Tween t = Tweens::value(go, 0.0f, float(i), 0.3f, [&, i](float v) {
            fill = v;
            order.push_back(uint64_t(i));
        });
        (void)t;
    }
    frames(1);
    EXPECT_EQ(order, (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    frames(17);
    EXPECT_EQ(fill, 5.0f);
}

TEST_F(TweenTest, TweensBelongToTheWorldCurrentWhenMade) {
    GameObject* go = make("Here");
    Tweens::move(go->transform(), Vec3(1, 0, 0), 0.1f);
    {
        World other;
        other.make_current();
        TweenSystem::step(1.0f);  // the other world has no tweens
        EXPECT_EQ(TweenSystem::count(), 0);
        TweenSystem::clear(other);
    }
    world_.make_current();
    EXPECT_EQ(go->transform()->position(), Vec3(0.0f));
    EXPECT_EQ(TweenSystem::count(), 1);
    frames(6);
    EXPECT_EQ(go->transform()->position(), Vec3(1, 0, 0));
}

}  // namespace
