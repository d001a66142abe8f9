/*
 * Drives a NavCrowd directly on small baked meshes, with no scene around it. A test adds agents,
 * gives them destinations, steps the crowd at a fixed 60 frames a second and reads back position,
 * velocity, yaw and remaining distance by agent id. Expected distances come from the mesh's own
 * path search or from plain geometry, so the crowd is checked against an independent answer. An
 * agent must be added before it can be given a destination, and a disabled one refuses
 * destinations until it is enabled again.
 */
#include <gtest/gtest.h>

#include <functional>

#include "NavFixtures.h"
#include "platform/nav/NavCrowd.h"

using namespace kv;

using navtest::bake;

namespace {

constexpr float k_dt = 1.0f / 60.0f;

/// Steps the crowd for `seconds` of frames, calling `each` after every frame.
void run(NavCrowd& crowd, float seconds, const std::function<void()>& each = {}) {
    // Adding 0.5 rounds to the nearest frame: 0.5 s is 30 frames even if the division lands just
    // under 30 and would truncate to 29.
    const int frames = static_cast<int>(seconds / k_dt + 0.5f);
    for (int i = 0; i < frames; ++i) {
        crowd.update(k_dt);
        if (each) each();
    }
}

float flat_distance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

// The crowd is built from the mesh, so the mesh must stay declared above it: members are
// constructed in declaration order and destroyed in reverse. Start and goal both lie at x = -2 on
// opposite sides of the wall, which forces a detour through the gap.
class WalledStrip : public ::testing::Test {
protected:
    NavMesh mesh = bake(navtest::walled_strip());
    NavCrowd crowd{mesh};
    const Vec3 start{-2, 0, 5};
    const Vec3 goal{-2, 0, 25};
};

TEST_F(WalledStrip, RemainingDistanceFollowsTheBentPathAndShrinks) {
    const int id = crowd.add_agent(start, {});
    ASSERT_GT(id, 0);
    ASSERT_TRUE(crowd.set_destination(id, goal));

    // Known at once, before any update: a caller testing for arrival must not see 0.
    EXPECT_TRUE(crowd.has_path(id));
    const float path_length = mesh.find_path(start, goal).length();
    EXPECT_NEAR(crowd.remaining_distance(id), path_length, 0.05f);
    // The straight line is 20 m, from z = 5 to z = 25. Bending round the wall's end at x = 1 takes
    // at least 2 * sqrt(3² + 10²), about 20.9 m, so a straight-line answer fails here.
    EXPECT_GT(crowd.remaining_distance(id), glm::length(goal - start) + 0.5f);
    const Vec3 corner = crowd.steering_target(id);
    EXPECT_GT(corner.x, 1.0f) << "the first corner is at the gap, not the goal";
    EXPECT_NEAR(corner.z, 15.0f, 1.0f);

    float last = crowd.remaining_distance(id);
    float travelled = 0;
    Vec3 prev = crowd.position(id);
    bool passed_wall = false;
    run(crowd, 4.0f, [&] {
        const float now = crowd.remaining_distance(id);
        // Checked after each frame, so a single jump upward fails even if the final value is
        // right; the small slack only absorbs float noise.
        EXPECT_LT(now, last + 1e-4f);
        last = now;
        travelled += glm::length(crowd.position(id) - prev);
        prev = crowd.position(id);
        if (crowd.position(id).z > 15.5f) passed_wall = true;
    });
    // Along the path, not the straight line: what is left is the path less the walk so far.
    EXPECT_TRUE(passed_wall);
    // Travelled sums the movement of each frame, so it measures the bent walk itself and can be
    // taken from the path length.
    EXPECT_NEAR(crowd.remaining_distance(id), path_length - travelled, 0.3f);
    EXPECT_GT(crowd.remaining_distance(id), flat_distance(crowd.position(id), goal) - 1e-3f);
}

TEST_F(WalledStrip, ArrivesAndHoldsWithinTheStoppingDistance) {
    // The agents share one crowd, so each is removed at the end of its round; otherwise it would
    // stand near the goal in the way of the next.
    for (const float stopping : {0.0f, 0.6f, 2.0f}) {
        NavAgentParams p;
        p.stopping_distance = stopping;
        const int id = crowd.add_agent(start, p);
        ASSERT_TRUE(crowd.set_destination(id, goal));
        run(crowd, 12.0f);
        const float left = crowd.remaining_distance(id);
        EXPECT_LE(left, stopping + 0.05f) << "stopping distance " << stopping;
        EXPECT_LT(glm::length(crowd.velocity(id)), 0.05f) << "stopping distance " << stopping;
        // It brakes when it gets there, so it halts short of the goal by up to that distance.
        if (stopping > 1.0f) {
            EXPECT_GT(left, 0.2f);
        }
        EXPECT_TRUE(crowd.has_path(id)) << "the path stays until it is replaced or reset";
        crowd.remove_agent(id);
    }
}

TEST_F(WalledStrip, WarpIsTakenOverAndTheWalkGoesOnFromThere) {
    const int id = crowd.add_agent(start, {});
    ASSERT_TRUE(crowd.set_destination(id, goal));
    run(crowd, 1.0f);

    const Vec3 jump(2, 0, 20);
    ASSERT_TRUE(crowd.warp(id, jump + Vec3(0, 0.5f, 0)));
    EXPECT_NEAR(glm::length(crowd.position(id) - jump), 0, 0.02f) << "onto the mesh below";
    EXPECT_TRUE(crowd.has_path(id));
    // The destination survives the warp, but the distance is now that of a path planned from the
    // landing point, not from where the agent stood before.
    EXPECT_NEAR(crowd.remaining_distance(id), mesh.find_path(jump, goal).length(), 0.05f);
    crowd.update(k_dt);
    // One frame can cover at most speed * dt, so a larger gap would mean the step still started
    // from the old place.
    EXPECT_LT(flat_distance(crowd.position(id), jump), crowd.params(id).speed * k_dt + 1e-3f)
        << "the next frame starts where it was put";
    run(crowd, 4.0f);
    EXPECT_LT(crowd.remaining_distance(id), 0.5f);

    const Vec3 before = crowd.position(id);
    EXPECT_FALSE(crowd.warp(id, Vec3(100, 0, 100))) << "far off the mesh";
    // A failed warp must leave the agent exactly where it was.
    EXPECT_EQ(crowd.position(id), before);
}

TEST_F(WalledStrip, StoppedAndDisabledAgentsDoNotMove) {
    struct Case {
        const char* name;
        // Hold and release are a matching pair. Stopping keeps the path, so release alone resumes
        // the walk; disabling drops it, so a new destination is needed after release.
        std::function<void(NavCrowd&, int)> hold, release;
        bool keeps_path;
    };
    const Case cases[] = {
        {"stopped", [](NavCrowd& c, int id) { c.set_stopped(id, true); },
         [](NavCrowd& c, int id) { c.set_stopped(id, false); }, true},
        {"disabled", [](NavCrowd& c, int id) { c.set_enabled(id, false); },
         [](NavCrowd& c, int id) { c.set_enabled(id, true); }, false},
    };
    for (const Case& c : cases) {
        const int id = crowd.add_agent(start, {});
        ASSERT_TRUE(crowd.set_destination(id, goal));
        run(crowd, 0.5f);
        c.hold(crowd, id);
        const Vec3 held = crowd.position(id);
        run(crowd, 2.0f);
        // Compared exactly, since a held agent may not drift even by rounding over the 120 frames.
        EXPECT_EQ(crowd.position(id), held) << c.name;
        EXPECT_EQ(crowd.velocity(id), Vec3(0.0f)) << c.name;
        EXPECT_EQ(crowd.has_path(id), c.keeps_path) << c.name;
        if (!c.keeps_path) {
            EXPECT_FALSE(crowd.set_destination(id, goal)) << c.name;
        }

        c.release(crowd, id);
        if (!c.keeps_path) {
            ASSERT_TRUE(crowd.set_destination(id, goal)) << c.name;
        }
        run(crowd, 1.0f);
        EXPECT_GT(glm::length(crowd.position(id) - held), 1.0f) << c.name << " walks on";
        crowd.remove_agent(id);
    }
}

TEST_F(WalledStrip, FacingTurnsTowardTheVelocityAtTheAngularSpeed) {
    NavAgentParams p;
    p.angular_speed = 90;
    const int id = crowd.add_agent(Vec3(0, 0, 20), p, 0.0f);  // facing +z
    ASSERT_TRUE(crowd.set_destination(id, Vec3(0, 0, 27)));
    run(crowd, 0.5f);
    EXPECT_NEAR(crowd.yaw(id), 0.0f, 1.0f) << "already facing the way it goes";

    ASSERT_TRUE(crowd.set_destination(id, Vec3(0, 0, 17)));  // behind it now
    float last = crowd.yaw(id);
    run(crowd, 3.0f, [&] {
        float turn = std::abs(crowd.yaw(id) - last);
        // Yaw wraps at a full turn, so the shorter way round is taken: from 359 to 1 the raw
        // difference is 358, and 360 - 358 gives the real turn of 2 degrees.
        turn = std::min(turn, 360 - turn);
        // At 90 degrees a second one frame may turn 1.5 degrees.
        EXPECT_LE(turn, 90 * k_dt + 1e-3f);
        last = crowd.yaw(id);
    });
    EXPECT_NEAR(std::abs(crowd.yaw(id) - 180), 0, 5.0f) << "faces -z after the turn";
}

TEST(NavCrowdAvoidance, HeadOnWalkersPassWithoutOverlapping) {
    const NavMesh mesh = bake(navtest::strip(6, 30));
    NavCrowd crowd(mesh);
    const NavAgentParams p;
    const int a = crowd.add_agent(Vec3(0, 0, 3), p);
    const int b = crowd.add_agent(Vec3(0, 0, 27), p, 180);
    ASSERT_TRUE(crowd.set_destination(a, Vec3(0, 0, 27)));
    ASSERT_TRUE(crowd.set_destination(b, Vec3(0, 0, 3)));
    // Starts far above any real distance so that the first frame sets it.
    float closest = 1e9f;
    run(crowd, 14.0f, [&] {
        closest = std::min(closest, flat_distance(crowd.position(a), crowd.position(b)));
    });
    // The bound is half the sum of the radii, so some overlap of the two circles is tolerated, but
    // walking through each other is not.
    EXPECT_GT(closest, (p.radius + p.radius) * 0.5f);
    EXPECT_LT(crowd.remaining_distance(a), 0.5f) << "both still get where they were going";
    EXPECT_LT(crowd.remaining_distance(b), 0.5f);
}

TEST(NavCrowdDeterminism, SameInputsGiveTheSamePositions) {
    const NavMesh mesh = bake(navtest::walled_strip());
    auto simulate = [&] {
        NavCrowd crowd(mesh);
        std::vector<int> ids;
        // Even agents start at z = 3 and odd ones at z = 27, each crossing to the other end and to
        // the mirrored x. Agent 0 goes from x = -2 to 2 and agent 3 from 1.6 to -1.6, so they meet
        // and avoidance takes part in the result.
        for (int i = 0; i < 4; ++i) {
            NavAgentParams p;
            p.speed = 3.0f + 0.3f * i;
            ids.push_back(crowd.add_agent(Vec3(-2.0f + 1.2f * i, 0, i % 2 ? 27.0f : 3.0f), p));
            crowd.set_destination(ids.back(), Vec3(2.0f - 1.2f * i, 0, i % 2 ? 3.0f : 27.0f));
        }
        std::vector<Vec3> trace;
        run(crowd, 8.0f, [&] {
            for (int id : ids) trace.push_back(crowd.position(id));
        });
        return trace;
    };
    const std::vector<Vec3> first = simulate();
    const std::vector<Vec3> second = simulate();
    ASSERT_EQ(first.size(), second.size());
    // Exact equality, with no tolerance: a difference in the last bit already breaks
    // repeatability.
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
}

TEST(NavCrowdLongPath, RemainingDistanceCoversPathsLongerThanTheCorridor) {
    // Short polygon edges cut a long strip into more polygons than one corridor holds.
    NavBakeSettings s;
    s.edge_max_length = 1.0f;
    s.cell_size = 0.3f;
    const NavMesh mesh = bake(navtest::strip(3, 600), s);
    // Guards the setup: with fewer polygons the path could fit one corridor and the test would
    // prove nothing.
    ASSERT_GT(mesh.polygon_count(), 300);
    NavCrowd crowd(mesh);
    NavAgentParams p;
    p.speed = 25;
    p.acceleration = 50;
    const int id = crowd.add_agent(Vec3(0, 0, 2), p);
    const Vec3 goal(0, 0, 598);
    ASSERT_TRUE(crowd.set_destination(id, goal));
    // A path may be reported partial only while the distance still covers nearly the whole way.
    EXPECT_FALSE(crowd.path_partial(id) && crowd.remaining_distance(id) < 590);
    EXPECT_NEAR(crowd.remaining_distance(id), 596, 1.0f);
    // 30 s at 25 m/s is 750 m, enough for the 596 m plus speeding up and braking. On a straight
    // strip the distance left must match the flat distance in each frame, also where the corridor
    // is extended.
    run(crowd, 30.0f, [&] {
        EXPECT_NEAR(crowd.remaining_distance(id), flat_distance(crowd.position(id), goal), 0.5f);
    });
    EXPECT_LT(crowd.remaining_distance(id), 0.5f);
}

TEST(NavCrowdAgents, PlacementAndIdsFailClearly) {
    const NavMesh mesh = bake(navtest::strip(6, 30));
    // Room for two agents, so the third add fails until one is removed.
    NavCrowd crowd(mesh, 2);
    EXPECT_EQ(crowd.add_agent(Vec3(100, 0, 100), {}), -1) << "no mesh near";
    const int a = crowd.add_agent(Vec3(0, 3, 5), {});
    const int b = crowd.add_agent(Vec3(1, 0, 5), {});
    EXPECT_NEAR(crowd.position(a).y, 0.0f, 0.02f) << "placed on the mesh";
    EXPECT_EQ(crowd.add_agent(Vec3(-1, 0, 5), {}), -1) << "full";
    crowd.remove_agent(a);
    const int c = crowd.add_agent(Vec3(-1, 0, 5), {});
    // The new agent takes the room that a left, yet gets a higher id than b, so an old id held by
    // a caller cannot come to mean another agent.
    EXPECT_GT(c, b) << "ids are never reused";
    EXPECT_FALSE(crowd.contains(a));
    EXPECT_FALSE(crowd.set_destination(c, Vec3(100, 0, 100))) << "no mesh near the target";
    EXPECT_FALSE(crowd.has_path(c));
}

}  // namespace
