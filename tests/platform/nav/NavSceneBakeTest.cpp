// The mesh a scene gets from its colliders: static solid boxes cut or carry the floor, while
// bodies a Rigidbody moves and triggers leave it alone. Agents walk it in whole frames.
#include <gtest/gtest.h>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"
#include "support/SceneHarness.h"

namespace {

float bake_flat_distance(const Vec3& a, const Vec3& b) {
    return glm::length(Vec2(a.x - b.x, a.z - b.z));
}

TEST(NavSceneBake, UsesStaticSolidCollidersOnly) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file("tests/fixtures/nav/walled_course.json")) << h.last_error();
    h.step();
    const NavMesh& mesh = NavSystem::current().mesh();
    ASSERT_FALSE(mesh.empty());
    struct Probe {
        const char* what;
        Vec3 at;
        bool cut;  // the collider takes the floor away there
    };
    const Probe probes[] = {
        {"the static wall", Vec3(-1.5f, 0.3f, 20), true},
        {"the crate a rigid body moves", Vec3(-2, 0.3f, 10), false},
        {"the trigger", Vec3(2, 0.3f, 30), false},
    };
    for (const Probe& p : probes) {
        const std::optional<Vec3> q = mesh.nearest_point(p.at, Vec3(2, 1, 2));
        ASSERT_TRUE(q.has_value()) << p.what;
        EXPECT_NEAR(q->y, 0.0f, 0.05f) << p.what;
        EXPECT_EQ(bake_flat_distance(*q, p.at) > 0.5f, p.cut) << p.what;
    }
}

TEST(NavSceneBake, AgentWalksRoundTheWallAndANewSceneBakesAgain) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file("tests/fixtures/nav/walled_course.json")) << h.last_error();
    NavMeshAgent* agent = h.get<NavMeshAgent>("walker");
    ASSERT_TRUE(agent->SetDestination(Vec3(-2, 0, 35))) << "bakes on first need";
    EXPECT_GT(agent->steering_target().x, 1.0f) << "the first corner is at the gap";
    h.step_seconds(12);
    EXPECT_LT(bake_flat_distance(agent->transform()->position(), Vec3(-2, 0, 35)), 0.3f);

    // The next scene is baked afresh: its floor is somewhere else.
    h.world().replace_scene("Second");
    EXPECT_TRUE(NavSystem::current().mesh().empty()) << "dropped with the last agent";
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "floor", "position": [50, -0.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
      {"id": "a", "position": [48, 0, 0], "components": [{"type": "NavMeshAgent"}]}]})"));
    NavMeshAgent* a = h.get<NavMeshAgent>("a");
    ASSERT_TRUE(a->SetDestination(Vec3(53, 0, 3)));
    h.step_seconds(4);
    EXPECT_LT(bake_flat_distance(a->transform()->position(), Vec3(53, 0, 3)), 0.3f);
}

}  // namespace
