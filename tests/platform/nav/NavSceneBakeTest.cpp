// The mesh a scene gets from its colliders: static solid boxes cut or carry the floor, while
// bodies a Rigidbody moves and triggers leave it alone. Agents walk it in whole frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavSystem.h"
#include "support/ErrorLines.h"
#include "support/SceneHarness.h"

using namespace kv;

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

// Where the walker ends after game code moved and turned it early on, then sent it round the
// wall; `mesh_at_once` hands the system the scene's mesh before the first frame instead of
// letting the first frame start the bake on the worker.
struct WalkerRun {
    Vec3 position;
    Quat rotation;
    bool baking_after_first_frame = false;
};
WalkerRun walk_round_the_wall(bool mesh_at_once) {
    SceneHarness h;
    EXPECT_TRUE(h.load_file("tests/fixtures/nav/walled_course.json")) << h.last_error();
    if (mesh_at_once) NavSystem::current().set_mesh(NavSystem::bake_scene(h.world()).value());
    WalkerRun run;
    h.step();
    // Reading what an agent has of a path needs no mesh: none can have one before it is in.
    NavMeshAgent* agent = h.get<NavMeshAgent>("walker");
    EXPECT_FALSE(agent->has_path());
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    agent->set_is_stopped(false);
    run.baking_after_first_frame = NavSystem::current().baking();
    Transform* walker = h.object("walker")->transform();
    walker->set_position(Vec3(-2.5f, 0, 6));
    h.step(3);
    walker->set_euler_angles(Vec3(0, 90, 0));
    h.step(2);
    EXPECT_TRUE(agent->SetDestination(Vec3(-2, 0, 35)));
    h.step_seconds(3);
    run.position = walker->position();
    run.rotation = walker->rotation();
    return run;
}

TEST(NavSceneBake, TheFirstFrameBakesOnAWorkerAndTheWalkEndsAsWithTheMeshAtOnce) {
    const WalkerRun background = walk_round_the_wall(false);
    const WalkerRun at_once = walk_round_the_wall(true);
    EXPECT_TRUE(background.baking_after_first_frame) << "no frame or path read waits for the bake";
    EXPECT_FALSE(at_once.baking_after_first_frame);
    // Bit for bit: the same seed must give the same run however the mesh was made.
    EXPECT_EQ(background.position, at_once.position);
    EXPECT_EQ(background.rotation, at_once.rotation);
    EXPECT_GT(background.position.z, 15.0f) << "the walker got round the wall";
}

// The same course raced again takes the last bake's mesh; a course whose wall moved is baked
// anew. Either way the walk is the one a fresh bake gives.
TEST(NavSceneBake, ACourseLoadedAgainTakesItsLastMeshAndAChangedOneBakesAnew) {
    SceneHarness h;
    struct Leg {
        const char* what;
        float wall_x;  // where the wall across the course stands
        int bakes;     // bakes run so far, this leg's included
        bool gap_on_plus_x;
    };
    const Leg legs[] = {
        {"the first load", -1.5f, 1, true},
        {"the same course again", -1.5f, 1, true},
        {"the wall moved across", 1.5f, 2, false},
        {"back as it first was", -1.5f, 3, true},
    };
    Vec3 first_end(0.0f);
    for (const Leg& leg : legs) {
        h.world().replace_scene("");
        ASSERT_TRUE(h.load_file("tests/fixtures/nav/walled_course.json")) << h.last_error();
        h.object("wall")->transform()->set_position(Vec3(leg.wall_x, 1, 20));
        h.step();
        NavMeshAgent* agent = h.get<NavMeshAgent>("walker");
        ASSERT_TRUE(agent->SetDestination(Vec3(-2, 0, 35))) << leg.what;
        EXPECT_EQ(NavSystem::current().bakes(), leg.bakes) << leg.what;
        EXPECT_EQ(agent->steering_target().x > 0.0f, leg.gap_on_plus_x) << leg.what;
        h.step_seconds(3);
        const Vec3 end = agent->transform()->position();
        if (leg.wall_x == legs[0].wall_x) {
            if (&leg == &legs[0]) first_end = end;
            EXPECT_EQ(end, first_end) << leg.what << ": bit for bit the first walk";
        }
    }
}

TEST(NavCrowdLimit, TheSceneSetsHowManyAgentsStandOnTheMeshAndRefusalsSaySoOnce) {
    struct Case {
        const char* settings;  // the scene's NavCrowdSettings object, or ""
        int on_mesh;
        std::vector<std::string> errors;  // a piece of each error line, in order
    };
    const Case cases[] = {
        {"", 3, {}},
        {R"({"id": "nav", "components": [{"type": "NavCrowdSettings",
             "fields": {"max_agents": 2}}]},)",
         2,
         {"is full (2 of"}},
        {R"({"id": "nav", "components": [{"type": "NavCrowdSettings",
             "fields": {"max_agents": 1000}}]},)",
         3,
         {"asks for 1000 agents"}},
        {R"({"id": "nav", "components": [{"type": "NavCrowdSettings",
             "fields": {"max_agents": 0}}]},)",
         1,
         {"asks for 0 agents", "is full (1 of"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        ErrorLines log;
        SceneHarness h;
        ASSERT_TRUE(h.load_text(std::string(R"({"objects": [)") + c.settings + R"(
          {"id": "floor", "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
          {"id": "a0", "position": [-3, 0, 0], "components": [{"type": "NavMeshAgent"}]},
          {"id": "a1", "position": [0, 0, 0], "components": [{"type": "NavMeshAgent"}]},
          {"id": "a2", "position": [3, 0, 0], "components": [{"type": "NavMeshAgent"}]}]})"))
            << h.last_error();
        h.step();
        int on_mesh = 0;
        for (const char* id : {"a0", "a1", "a2"}) {
            NavMeshAgent* a = h.get<NavMeshAgent>(id);
            on_mesh += a->is_on_nav_mesh();
            a->SetDestination(Vec3(0, 0, 8));  // a refused agent asks again: no second line
        }
        h.step(10);
        log.stop();
        EXPECT_EQ(on_mesh, c.on_mesh);
        ASSERT_EQ(log.lines.size(), c.errors.size()) << log.text();
        for (size_t i = 0; i < c.errors.size(); ++i)
            EXPECT_NE(log.lines[i].find(c.errors[i]), std::string::npos) << log.lines[i];
    }
}

}  // namespace
