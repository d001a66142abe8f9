// The agent component and the navigation system in whole frames: walking a bent path,
// stopping, disabling, game-set poses, avoidance, and a scene with nothing to walk on.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "NavFixtures.h"
#include "support/ErrorLines.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {

float agent_flat_distance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

// One agent on the 6 x 30 strip with a wall across it at z = 15 (the gap is at x 1..3).
class AgentOnWalledStrip : public ::testing::Test {
protected:
    // The baked strip is put in place after the scene has loaded, so the agent already exists and
    // has to be taken onto the new mesh; the last check confirms that before a test sets a
    // destination.
    void SetUp() override {
        ASSERT_TRUE(h.load_file("tests/fixtures/nav/walker.json")) << h.last_error();
        agent = h.get<NavMeshAgent>("walker");
        ASSERT_NE(agent, nullptr);
        NavSystem::current().set_mesh(navtest::bake(navtest::walled_strip()));
        ASSERT_TRUE(agent->is_on_nav_mesh());
    }
    Vec3 position() const { return agent->transform()->position(); }
    /// Steps `frames` frames, calling `each` after every one.
    void run(int frames, const std::function<void()>& each = {}) {
        for (int i = 0; i < frames; ++i) {
            h.step();
            if (each) each();
        }
    }

    SceneHarness h;
    NavMeshAgent* agent = nullptr;
    const Vec3 goal{-2, 0, 25};
};

TEST_F(AgentOnWalledStrip, WalksTheBentPathOnTheFloorFacingItsWay) {
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->has_path());
    const float path = NavSystem::current().mesh().find_path(position(), goal).length();
    EXPECT_NEAR(agent->remaining_distance(), path, 0.05f) << "known at once, along the path";
    // The wall makes the path at least about 1 m longer than the straight line, so this fails if
    // the distance ignores the bend.
    EXPECT_GT(agent->remaining_distance(), agent_flat_distance(position(), goal) + 1.0f);
    EXPECT_GT(agent->steering_target().x, 1.0f) << "the first corner is at the gap";

    float last = agent->remaining_distance();
    bool passed_wall = false;
    run(12 * 60, [&] {
        EXPECT_LT(agent->remaining_distance(), last + 1e-3f);
        last = agent->remaining_distance();
        EXPECT_NEAR(position().y, 0.0f, 0.05f) << "kept on the floor";
        // Facing is checked only above 1 m/s, because a slow or halted agent has no clear
        // direction and normalizing a zero velocity gives no usable vector. A dot product of 0.9
        // allows about 26 degrees of lag while it turns.
        if (glm::length(agent->velocity()) > 1.0f) {
            EXPECT_GT(glm::dot(agent->transform()->forward(), glm::normalize(agent->velocity())),
                      0.9f)
                << "turned toward where it goes";
        }
        if (position().z > 15.5f) {
            passed_wall = true;
        }
        // The wall is 0.5 m thick, from z = 14.75 to 15.25, so this band covers it with a little
        // to spare. Inside the band x must lie beyond the wall's end at 1.
        if (std::abs(position().z - 15) < 0.3f) {
            EXPECT_GT(position().x, 1.0f) << "through the gap, not the wall";
        }
    });
    EXPECT_TRUE(passed_wall);
    EXPECT_LT(agent->remaining_distance(), 0.3f);
    EXPECT_LT(agent_flat_distance(position(), goal), 0.3f);
}

TEST_F(AgentOnWalledStrip, StoppedAndDisabledAgentsDoNotMove) {
    struct Case {
        const char* name;
        std::function<void(NavMeshAgent&)> hold, release;
        bool keeps_path;
    };
    const Case cases[] = {
        {"stopped", [](NavMeshAgent& a) { a.set_is_stopped(true); },
         [](NavMeshAgent& a) { a.set_is_stopped(false); }, true},
        {"disabled", [](NavMeshAgent& a) { a.set_enabled(false); },
         [](NavMeshAgent& a) { a.set_enabled(true); }, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(agent->SetDestination(goal)) << c.name;
        run(30);
        c.hold(*agent);
        const Vec3 held = position();
        run(120);
        // Held is read right after the hold, with no step between, so coasting on for even one
        // frame would fail.
        EXPECT_EQ(position(), held) << c.name;
        EXPECT_EQ(agent->velocity(), Vec3(0.0f)) << c.name;
        EXPECT_EQ(agent->has_path(), c.keeps_path) << c.name;
        if (!c.keeps_path) {
            // Disabling takes the agent off the mesh: destinations are refused and the distance
            // left reads as infinite, so a test such as "distance below 0.5" cannot mistake it for
            // an arrival.
            EXPECT_FALSE(agent->is_on_nav_mesh()) << c.name;
            EXPECT_FALSE(agent->SetDestination(goal)) << c.name;
            EXPECT_EQ(agent->remaining_distance(), std::numeric_limits<float>::infinity());
        }
        c.release(*agent);
        if (!c.keeps_path) {
            ASSERT_TRUE(agent->SetDestination(goal)) << c.name << ": back on the mesh";
        }
        // The loop goes on with the same agent from where it now stands, so the second case starts
        // further along the path than the first.
        run(60);
        EXPECT_GT(glm::length(position() - held), 1.0f) << c.name << " walks on";
    }
}

TEST_F(AgentOnWalledStrip, GameSetPoseIsTakenOverNeverFought) {
    ASSERT_TRUE(agent->SetDestination(goal));
    run(60);
    // Game code drives the object itself for a while, as a pushing step does each frame.
    Vec3 put(2, 0, 17);
    // The pose is written before each step and must come out of it unchanged. The agent still had
    // a path when this began, so a system that wrote its own position back would show at frame 0.
    for (int i = 0; i < 30; ++i) {
        agent->transform()->set_position(put);
        // The quaternion takes w first, so this is the identity, which faces +z.
        agent->transform()->set_rotation(Quat(1, 0, 0, 0));
        h.step();
        EXPECT_EQ(position(), put) << "frame " << i;
        EXPECT_NEAR(agent->transform()->forward().z, 1.0f, 1e-4f) << "frame " << i;
        put.z += 0.1f;
    }
    EXPECT_FALSE(agent->has_path()) << "it stands where it was put";
    run(30);
    // The loop moves put on once more after its last step, so the object stands 0.1 m behind it:
    // put ends near z = 20, the object near 19.9.
    EXPECT_EQ(position(), put - Vec3(0, 0, 0.1f)) << "and does not walk back";

    // A destination set right after a game move plans from the new place.
    const Vec3 jump(-2.5f, 0, 20);
    agent->transform()->set_position(jump);
    ASSERT_TRUE(agent->SetDestination(goal));
    // Both points lie beyond the wall, so the path is straight and its length equals the flat
    // distance, about 5.02 m. No step runs between the move and the call, so SetDestination itself
    // has to pick up the new position.
    EXPECT_NEAR(agent->remaining_distance(), agent_flat_distance(jump, goal), 0.1f);
    run(4 * 60);
    EXPECT_LT(agent_flat_distance(position(), goal), 0.3f);

    // Warp moves the object onto the mesh and drops the path.
    ASSERT_TRUE(agent->Warp(Vec3(2, 1.5f, 10)));
    // The height of 1.5 is dropped: the agent lands on the floor at y = 0.
    EXPECT_NEAR(glm::length(position() - Vec3(2, 0, 10)), 0, 0.05f);
    EXPECT_FALSE(agent->has_path());
    EXPECT_FALSE(agent->Warp(Vec3(100, 0, 100))) << "no mesh there";
}

TEST(NavMeshAgents, RacersOnOneStripAvoidEachOther) {
    SceneHarness h;
    // The two start almost head-on, 24 m apart and facing each other, with b set 0.2 m to the
    // side.
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "a", "position": [0, 0, 3], "components": [{"type": "NavMeshAgent"}]},
      {"id": "b", "position": [0.2, 0, 27], "rotation": [0, 180, 0],
       "components": [{"type": "NavMeshAgent"}]}]})"))
        << h.last_error();
    NavMeshAgent* a = h.get<NavMeshAgent>("a");
    NavMeshAgent* b = h.get<NavMeshAgent>("b");
    // The scene has no floor of its own, so the mesh is supplied before the first destination is
    // set.
    NavSystem::current().set_mesh(navtest::bake(navtest::strip(6, 30)));
    ASSERT_TRUE(a->SetDestination(Vec3(0, 0, 27)));
    ASSERT_TRUE(b->SetDestination(Vec3(0, 0, 3)));
    float closest = 1e9f;
    for (int i = 0; i < 14 * 60; ++i) {
        h.step();
        closest = std::min(
            closest, agent_flat_distance(a->transform()->position(), b->transform()->position()));
    }
    // The gap between centres may shrink to 0.8 of the summed radii, so only a slight overlap
    // passes.
    EXPECT_GT(closest, (a->radius + b->radius) * 0.8f);
    EXPECT_LT(a->remaining_distance(), 0.5f) << "both still get where they were going";
    EXPECT_LT(b->remaining_distance(), 0.5f);
}

TEST(NavMeshAgents, SceneWithoutFloorWritesOneErrorAndAgentsStandStill) {
    SceneHarness h;
    ErrorLines log;
    // A reference, not a copy, so lines logged later in the test show up in it.
    const std::vector<std::string>& errors = log.lines;
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "a", "position": [1, 2, 3], "components": [{"type": "NavMeshAgent"}]}]})"));
    NavMeshAgent* a = h.get<NavMeshAgent>("a");
    EXPECT_FALSE(a->SetDestination(Vec3(0, 0, 10)));
    // The refused destination and these 30 frames each meet the missing mesh, yet the error may be
    // written only once, not per call or per frame.
    h.step(30);
    log.stop();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("navigation"), std::string::npos) << errors[0];
    EXPECT_FALSE(a->has_path());
    EXPECT_FALSE(a->is_on_nav_mesh());
    // With no mesh the agent must not be snapped or dropped to some floor, so its height of 2
    // stays too.
    EXPECT_EQ(a->transform()->position(), Vec3(1, 2, 3));
}

}  // namespace
