// The physics system as the game sees it: scene colliders and rigid bodies, poses in and out of
// Bullet, trigger and collision hooks, and the queries.
#include <gtest/gtest.h>

#include "ContactProbe.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
void reg_system(Registry& r) {
    register_contact_probe(r);
}

// A floor whose top is y = 0, a crate above it and a trigger zone off to the side.
const char* kYard = R"({"objects": [
  {"id": "floor", "name": "Floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"id": "crate", "name": "Crate", "position": [0, 3, 0],
   "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "fields": {"mass": 2}},
                  {"type": "ContactProbe"}]},
  {"id": "zone", "name": "Zone", "position": [10, 1, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2], "is_trigger": true}},
                  {"type": "ContactProbe"}]},
  {"id": "ball", "name": "Ball", "position": [6, 1, 0],
   "components": [{"type": "SphereCollider", "fields": {"radius": 0.25}},
                  {"type": "Rigidbody", "fields": {"is_kinematic": true}},
                  {"type": "ContactProbe"}]}
]})";

class PhysicsSystemTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(h.load_text(kYard)) << h.last_error(); }
    ContactProbe* probe(const std::string& id) { return h.get<ContactProbe>(id); }
    Transform* at(const std::string& id) { return h.object(id)->transform(); }
    SceneHarness h{reg_system};
};
}  // namespace

TEST_F(PhysicsSystemTest, DynamicBodyFallsWritesItsPoseBackAndReportsTheFloor) {
    // The crate's centre drops 2.5 m to rest at half its size above the floor. At 9.81 m/s² that
    // takes about 0.7 s, so more than a second is left for stay events.
    h.step_seconds(2.0);
    EXPECT_NEAR(at("crate")->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(at("crate")->position().x, 0.0f, 1e-3f);
    ContactProbe* crate = probe("crate");
    // Exactly one enter and no exit: the contact must hold from landing onwards, without
    // flickering.
    EXPECT_EQ(crate->count("collision_enter:Floor"), 1);
    EXPECT_GT(crate->count("collision_stay:Floor"), 10);
    EXPECT_EQ(crate->count("collision_exit:Floor"), 0);
    ASSERT_FALSE(crate->collisions.empty());
    // The latest contact, taken when the crate has come to rest, so the point and normal are those
    // of flat standing.
    const Collision& c = crate->collisions.back();
    EXPECT_EQ(c.collider, h.get<BoxCollider>("floor"));
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_GT(c.normal.y, 0.9f) << "the normal points from the floor toward the crate";
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
}

TEST_F(PhysicsSystemTest, PosesSetByGameCodeAreFollowed) {
    // Builds the bodies at their loaded places first, so what follows tests moving an existing
    // body.
    h.step();
    // A static collider moved by code is where the transform says, for queries and contacts.
    at("floor")->set_position(Vec3(0, -2.5f, 0));
    RaycastHit hit;
    // There is no step between moving the floor and this ray, so the query itself must pick up the
    // new pose. The top is now at -2.5 + 0.5 = -2, and the ray runs clear of the crate.
    ASSERT_TRUE(Physics::raycast(Vec3(3, 5, 3), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_NEAR(hit.point.y, -2.0f, 1e-3f);

    // A dynamic body is teleported and falls on from there.
    at("crate")->set_position(Vec3(5, 4, -3));
    h.step();
    EXPECT_NEAR(at("crate")->position().x, 5.0f, 1e-3f);
    // After one step the crate is slightly below the new height, which shows that it was neither
    // put back nor held in place.
    EXPECT_LT(at("crate")->position().y, 4.0f);
    EXPECT_GT(at("crate")->position().y, 3.5f);
    h.step_seconds(2.0);
    // The lowered floor's top at -2 plus half the crate.
    EXPECT_NEAR(at("crate")->position().y, -1.5f, 0.03f);
}

TEST_F(PhysicsSystemTest, KinematicSwitchingStopsAndStartsTheSimulation) {
    Rigidbody* rb = h.get<Rigidbody>("crate");
    rb->set_kinematic(true);
    h.step_seconds(0.5);
    // The switch came before the first step, so the height is still the loaded one and not just
    // close to it.
    EXPECT_FLOAT_EQ(at("crate")->position().y, 3.0f);
    rb->set_velocity(Vec3(5, 0, 0));
    EXPECT_EQ(rb->velocity(), Vec3(0.0f)) << "a kinematic body has no velocity";

    // Dynamic again: the velocity set right after the switch counts.
    rb->set_kinematic(false);
    rb->set_velocity(Vec3(2, 0, 0));
    // Read back before any step: the new velocity must not be lost while the switch to dynamic
    // takes effect.
    EXPECT_NEAR(rb->velocity().x, 2.0f, 1e-5f);
    h.step_seconds(0.2);
    // At 2 m/s for 0.2 s the crate covers about 0.4 m, and it falls at the same time.
    EXPECT_GT(at("crate")->position().x, 0.3f);
    EXPECT_LT(at("crate")->position().y, 3.0f);

    rb->set_kinematic(true);
    // Switching to kinematic discards the velocity, so the crate stays where it is instead of
    // drifting on.
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
    const Vec3 held = at("crate")->position();
    h.step_seconds(0.3);
    EXPECT_LT(glm::length(at("crate")->position() - held), 1e-5f);
}

TEST_F(PhysicsSystemTest, TriggerReportsEnterStayEachStepAndExitToBothSides) {
    ContactProbe* zone = probe("zone");
    ContactProbe* ball = probe("ball");
    h.step(3);
    // Slide the kinematic ball into the zone, let it sit there, then take it out.
    for (int i = 0; i < 10; ++i) {
        // The zone spans x from 9 to 11 and the ball has a radius of 0.25, so from x = 6 it enters
        // on the seventh move, at 8.8, and ends in the middle at 10.
        at("ball")->translate(Vec3(0.4f, 0, 0));
        h.step(2);
    }
    ASSERT_EQ(zone->count("trigger_enter:Ball"), 1);
    // Some stays were already counted on the way in, so only the difference over the next steps is
    // compared with the fixed steps that ran.
    const int stays_before = zone->count("trigger_stay:Ball");
    const int steps_before = zone->fixed_steps;
    h.step(30);
    EXPECT_EQ(zone->count("trigger_stay:Ball") - stays_before, zone->fixed_steps - steps_before)
        << "stay fires once per step while inside";
    EXPECT_EQ(zone->count("trigger_exit:Ball"), 0);
    at("ball")->set_position(Vec3(6, 1, 0));
    h.step(3);
    EXPECT_EQ(zone->count("trigger_exit:Ball"), 1);
    EXPECT_EQ(ball->count("trigger_enter:Zone"), 1);
    EXPECT_EQ(ball->count("trigger_exit:Zone"), 1);
    // Both sides hear the same number of stays, not only the same enter and exit.
    EXPECT_EQ(zone->count("trigger_stay:Ball"), ball->count("trigger_stay:Zone"));
    EXPECT_EQ(zone->events.front(), "trigger_enter:Ball");
    EXPECT_EQ(zone->events.back(), "trigger_exit:Ball");
    h.step(3);
    EXPECT_EQ(zone->events.back(), "trigger_exit:Ball") << "nothing after the exit";
}

TEST_F(PhysicsSystemTest, TriggerExitsWhenTheOtherColliderIsDisabledOrDeactivated) {
    ContactProbe* zone = probe("zone");
    struct Case {
        const char* what;
        // Each case pairs a way to take the ball out of the simulation with the way to bring it
        // back. The ball keeps its position, so a change in the overlap comes from the switch
        // alone.
        std::function<void(GameObject*)> leave;
        std::function<void(GameObject*)> come_back;
    } cases[] = {
        {"collider disabled",
         [](GameObject* g) { g->get_component<Collider>()->set_enabled(false); },
         [](GameObject* g) { g->get_component<Collider>()->set_enabled(true); }},
        {"object deactivated", [](GameObject* g) { g->set_active(false); },
         [](GameObject* g) { g->set_active(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts start from zero for each case, and the ball is moved out at the end of the loop
        // so that the next case begins outside the zone.
        zone->clear();
        at("ball")->set_position(Vec3(10, 1, 0));
        h.step(3);
        ASSERT_EQ(zone->count("trigger_enter:Ball"), 1);
        c.leave(h.object("ball"));
        h.step(3);
        EXPECT_EQ(zone->count("trigger_exit:Ball"), 1);
        const size_t after_exit = zone->events.size();
        h.step(3);
        EXPECT_EQ(zone->events.size(), after_exit) << "nothing more once it has left";
        c.come_back(h.object("ball"));
        h.step(3);
        // Coming back inside the zone is a new enter, although the ball never moved.
        EXPECT_EQ(zone->count("trigger_enter:Ball"), 2);
        at("ball")->set_position(Vec3(6, 1, 0));
        h.step(3);
        EXPECT_EQ(zone->count("trigger_exit:Ball"), 2);
    }
}

TEST_F(PhysicsSystemTest, DestroyedColliderNeverReachesTheOtherSide) {
    ContactProbe* zone = probe("zone");
    at("ball")->set_position(Vec3(10, 1, 0));
    h.step(3);
    ASSERT_EQ(zone->count("trigger_enter:Ball"), 1);
    h.world().destroy(h.object("ball"));
    // Cleared after the destroy and before the next step, so the list holds only what arrives once
    // the ball is gone.
    zone->clear();
    h.step(6);
    // Looks for a stay under any name, which also covers one recorded with a null collider. An
    // exit would be allowed here.
    for (const std::string& e : zone->events) EXPECT_EQ(e.find("stay"), std::string::npos) << e;
    EXPECT_EQ(zone->count("trigger_stay:Ball"), 0);

    // Destroying the zone from inside its own callback is safe too.
    struct Destroyer : Behaviour {
        // Removes both partners of the contact while its event is still being delivered. The
        // system must cope with either side vanishing before it has finished with the pair.
        void on_trigger_enter(Collider* other) override {
            World::current().destroy(game_object());
            World::current().destroy(other->game_object());
        }
    };
    h.object("zone")->add_component<Destroyer>();
    // The ball is already gone, so the crate dropped into the zone's middle is what sets off the
    // destroyer.
    at("crate")->set_position(Vec3(10, 1, 0));
    h.step(6);
    EXPECT_EQ(h.object("zone"), nullptr);
    EXPECT_EQ(h.object("crate"), nullptr);
    // Further steps would expose a body or contact still referring to the destroyed objects.
    h.step(6);
}

TEST_F(PhysicsSystemTest, SceneReplaceLeavesNoBodies) {
    PhysicsSystem* physics = PhysicsSystem::current();
    ASSERT_NE(physics, nullptr);
    h.step(2);  // bodies are built at the first fixed step
    // One body for each object of the yard: floor, crate, zone and ball.
    EXPECT_EQ(physics->body_count(), 4);
    ASSERT_TRUE(h.load_text(R"({"objects": [{"id": "p", "name": "P",
        "components": [{"type": "SphereCollider"}]}]})"));
    // The object loaded just above has not been through a step yet. Neither the old bodies nor
    // this fresh collider may survive the change of scene.
    h.world().replace_scene("Next");
    h.step(2);
    EXPECT_EQ(physics->body_count(), 0);
    RaycastHit hit;
    // The ray goes down where the crate and the floor used to be.
    EXPECT_FALSE(Physics::raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 20.0f));
}

TEST(PhysicsShapes, MeshAssetScaleAndRefreshShapeTheBody) {
    SceneHarness h(reg_system);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "ground", "name": "Ground", "position": [0, 2, 0], "scale": [3, 1, 3],
       "components": [{"type": "MeshCollider", "fields": {"mesh": "meshes/plane.json"}}]},
      {"id": "post", "name": "Post", "position": [40, 0, 0], "scale": [1, 4, 1],
       "components": [{"type": "BoxCollider"}]}
    ]})"))
        << h.last_error();
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(0.2f, 5, 0.2f), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider, h.get<MeshCollider>("ground"));
    EXPECT_FALSE(Physics::raycast(Vec3(0.2f, 1, 0.2f), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    EXPECT_GT(hit.normal.y, 0.99f);

    // The world scale stretches the box: 4 high, so its top is y = 2.
    ASSERT_TRUE(Physics::raycast(Vec3(40, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    h.object("post")->transform()->set_local_scale(Vec3(1, 2, 1));
    ASSERT_TRUE(Physics::raycast(Vec3(40, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    // A size changed by code counts once the collider is refreshed.
    auto* post = h.get<BoxCollider>("post");
    post->size = Vec3(1, 3, 1);
    post->refresh();
    ASSERT_TRUE(Physics::raycast(Vec3(40, 5, 0), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
}

TEST(PhysicsLifecycle, BodiesFollowCopiesRuntimeComponentsAndActivation) {
    SceneHarness h(reg_system);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "dumbbell", "name": "Dumbbell", "layer": 8, "position": [0, 0.5, 0],
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.3}}]},
      {"id": "hidden", "name": "Hidden", "active": false, "position": [5, 0.5, 0],
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.3}}]}
    ]})"))
        << h.last_error();
    auto found = [](const Vec3& at) {
        std::vector<std::string> out;
        for (Collider* c : Physics::overlap_sphere(at, 0.5f))
            out.push_back(c->game_object()->name());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(found(Vec3(5, 0.5f, 0)), Names{}) << "an inactive object has no body";
    h.object("hidden")->set_active(true);
    EXPECT_EQ(found(Vec3(5, 0.5f, 0)), Names{"Hidden"});

    // A copy gets its own body at its own place; destroying it removes the body.
    GameObject* copy =
        h.world().instantiate(h.object("dumbbell"), Vec3(0, 0.5f, 3), Quat(1, 0, 0, 0));
    copy->set_name("Copy");
    EXPECT_EQ(found(Vec3(0, 0.5f, 3)), Names{"Copy"});
    EXPECT_EQ(found(Vec3(0, 0.5f, 0)), Names{"Dumbbell"});
    h.world().destroy(copy);
    EXPECT_EQ(found(Vec3(0, 0.5f, 3)), Names{});

    // Fields set right after add_component count: the body is built at the next query or step.
    GameObject* post = h.world().create_object("Post");
    post->transform()->set_position(Vec3(-4, 0, 0));
    auto* box = post->add_component<BoxCollider>();
    box->size = Vec3(1, 6, 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Vec3(-4, 10, 0), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    h.step(3);
    EXPECT_EQ(PhysicsSystem::current()->body_count(), 3);
}

namespace {
// A row of static boxes, a resting crate, and a collider riding on a parent without one.
const char* kSyncRow = R"({"objects": [
  {"id": "floor", "name": "Floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
  {"id": "b0", "name": "B0", "position": [0, 0.5, 10], "components": [{"type": "BoxCollider"}]},
  {"id": "b1", "name": "B1", "position": [3, 0.5, 10], "components": [{"type": "BoxCollider"}]},
  {"id": "b2", "name": "B2", "position": [6, 0.5, 10], "components": [{"type": "BoxCollider"}]},
  {"id": "b3", "name": "B3", "position": [9, 0.5, 10], "components": [{"type": "BoxCollider"}]},
  {"id": "crate", "name": "Crate", "position": [-5, 0.5, 0],
   "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"id": "carrier", "name": "Carrier", "position": [-10, 0.5, 10], "children": [
    {"id": "rider", "name": "Rider", "components": [{"type": "BoxCollider"}]}]}
]})";

// The name of the first collider straight below (x, z), looking down from high up, or "".
std::string name_below(float x, float z, LayerMask mask = all_layers) {
    RaycastHit hit;
    if (!Physics::raycast(Vec3(x, 20, z), Vec3(0, -1, 0), hit, 40.0f, mask)) return "";
    return hit.collider->game_object()->name();
}
}  // namespace

TEST(PhysicsSync, OnlyMovedBodiesArePushedAndEachMoveReachesTheNextQueryOrStep) {
    SceneHarness h(reg_system);
    ASSERT_TRUE(h.load_text(kSyncRow)) << h.last_error();
    h.step_seconds(0.5);  // every body built, the crate at rest on the floor
    PhysicsSystem& physics = *PhysicsSystem::current();
    const uint64_t full = physics.full_syncs();
    uint64_t synced = physics.bodies_synced();
    auto pushed = [&] {
        const uint64_t n = physics.bodies_synced() - synced;
        synced = physics.bodies_synced();
        return n;
    };

    // Queries and steps with nothing moved by game code look at no body (the crate's own
    // written-back pose needs no push).
    EXPECT_EQ(name_below(0, 10), "B0");
    EXPECT_EQ(name_below(3, 10), "B1");
    h.step_seconds(0.2);
    EXPECT_EQ(pushed(), 0u);

    // A moved box, however often it moved, is pushed once, before the query that follows.
    Transform* b2 = h.object("b2")->transform();
    b2->set_position(Vec3(20, 0.5f, 20));
    b2->set_position(Vec3(21, 0.5f, 20));
    b2->set_position(Vec3(22, 0.5f, 20));
    EXPECT_EQ(name_below(22, 20), "B2");
    EXPECT_EQ(name_below(6, 10), "Floor");
    EXPECT_EQ(pushed(), 1u);

    // A collider on a moved parent, and an object moved to another layer.
    h.object("carrier")->transform()->set_position(Vec3(-10, 0.5f, 25));
    EXPECT_EQ(name_below(-10, 25), "Rider");
    EXPECT_EQ(pushed(), 1u);
    h.object("b3")->set_layer(6);
    EXPECT_EQ(name_below(9, 10, 1u << 6), "B3");
    EXPECT_EQ(name_below(9, 10, 1u << 0), "Floor");
    EXPECT_EQ(pushed(), 1u);

    // A move before a fixed step reaches the simulation: the crate lands on the raised box.
    h.object("b1")->transform()->set_position(Vec3(-5, 0.5f, 0));
    h.object("crate")->transform()->set_position(Vec3(-5, 2.5f, 0));
    h.step_seconds(1.0);
    EXPECT_NEAR(h.object("crate")->transform()->position().y, 1.5f, 0.05f);
    EXPECT_EQ(pushed(), 2u);
    EXPECT_EQ(physics.full_syncs(), full) << "no attachment changed";
}
