// Ray casts and sphere overlaps against layer masks, the layer collision matrix, the order of
// contact callbacks, and colliders on the children of a rigid body.
#include <gtest/gtest.h>

#include "ContactProbe.h"
#include "platform/core/Settings.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "support/ErrorLines.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
void reg_query(Registry& r) {
    register_contact_probe(r);
}

// Along +z from the origin: a trigger on layer 9, a pusher on layer 9, a dumbbell on layer 8.
const char* kLane = R"({"objects": [
  {"id": "pusher", "name": "Pusher", "layer": 9, "position": [0, 0, 3],
   "components": [{"type": "BoxCollider"}]},
  {"id": "gate", "name": "Gate", "layer": 9, "position": [0, 0, 1.5],
   "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 0.2], "is_trigger": true}}]},
  {"id": "dumbbell", "name": "Dumbbell", "layer": 8, "position": [0, 0, 6],
   "components": [{"type": "SphereCollider", "fields": {"radius": 0.5}}]}
]})";

// Keeps the order of the query result, so comparing with a list checks the order as well as the
// content.
std::vector<std::string> names(const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* c : cs) out.push_back(c->game_object()->name());
    return out;
}
}  // namespace

TEST(PhysicsQueries, RayCastHonoursMaskDistanceAndSkipsTriggers) {
    SceneHarness h(reg_query);
    ASSERT_TRUE(h.load_text(kLane)) << h.last_error();
    // The pusher's near face is at 3 - 0.5 = 2.5 and the dumbbell's at 6 - 0.5 = 5.5. The gate's
    // front at 1.4 comes before both, so a trigger that was not skipped would show up, also in the
    // row limited to 2, where the ray crosses the gate but ends before the pusher.
    struct Case {
        LayerMask mask;
        float max_distance;
        const char* expected;  // "" for no hit
        float distance;
    } cases[] = {
        {all_layers, 20.0f, "Pusher", 2.5f}, {1u << 9, 20.0f, "Pusher", 2.5f},
        {1u << 8, 20.0f, "Dumbbell", 5.5f},  {(1u << 8) | (1u << 3), 20.0f, "Dumbbell", 5.5f},
        {1u << 3, 20.0f, "", 0.0f},          {all_layers, 2.0f, "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << c.mask << " within " << c.max_distance);
        RaycastHit hit;
        const bool found = Physics::raycast(Vec3(0), Vec3(0, 0, 1), hit, c.max_distance, c.mask);
        ASSERT_EQ(found, *c.expected != 0);
        if (!found) continue;
        EXPECT_EQ(hit.collider->game_object()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
}

TEST(PhysicsQueries, OverlapSphereHonoursMaskIncludesTriggersAndSeesOnlyActiveColliders) {
    SceneHarness h(reg_query);
    ASSERT_TRUE(h.load_text(kLane)) << h.last_error();
    using Names = std::vector<std::string>;
    // The radius of 4 reaches from z = -1 to 7 and so touches all three. Unlike the ray cast, this
    // query lists the trigger without being asked.
    EXPECT_EQ(names(Physics::overlap_sphere(Vec3(0, 0, 3), 4.0f)),
              (Names{"Pusher", "Gate", "Dumbbell"}))
        << "in a stable order (creation)";
    EXPECT_EQ(names(Physics::overlap_sphere(Vec3(0, 0, 3), 4.0f, 1u << 8)), Names{"Dumbbell"});
    EXPECT_EQ(names(Physics::overlap_sphere(Vec3(0, 0, 3), 4.0f, 1u << 9)),
              (Names{"Pusher", "Gate"}));
    EXPECT_EQ(names(Physics::overlap_sphere(Vec3(0, 0, 6), 0.2f)), Names{"Dumbbell"});
    EXPECT_TRUE(Physics::overlap_sphere(Vec3(0, 0, 6), 0.2f, 1u << 9).empty());

    // A layer changed by game code, a disabled collider and a destroyed one.
    h.object("pusher")->set_layer(8);
    // The layer 8 mask of the next query would leave out the gate in any case; the unmasked query
    // after the destruction is the one that proves a disabled collider is skipped.
    h.get<Collider>("gate")->set_enabled(false);
    EXPECT_EQ(names(Physics::overlap_sphere(Vec3(0, 0, 3), 4.0f, 1u << 8)),
              (Names{"Pusher", "Dumbbell"}));
    h.world().destroy(h.object("dumbbell"));
    EXPECT_EQ(names(Physics::overlap_sphere(Vec3(0, 0, 3), 4.0f)), Names{"Pusher"});
}

TEST(PhysicsLayers, IgnoredLayerPairsPassThroughEachOther) {
    SceneHarness h(reg_query);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "floor", "name": "Floor", "layer": 11, "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
      {"id": "ghost", "name": "Ghost", "layer": 10, "position": [0, 1, 0],
       "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
      {"id": "solid", "name": "Solid", "layer": 12, "position": [3, 1, 0],
       "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}
    ]})"))
        << h.last_error();
    // Set after the load assertion, so an early return there leaves no changed matrix behind. The
    // pair covers the ghost (10) and the floor (11) but not the solid box (12), which shows that
    // the floor still holds.
    Physics::ignore_layer_collision(10, 11);
    h.step_seconds(1.0);
    Physics::ignore_layer_collision(10, 11, false);  // a project setting: leave it as found
    // In 1 s free fall covers nearly 5 m, taking the ghost from 1 to about -4.
    EXPECT_LT(h.object("ghost")->transform()->position().y, -1.0f);
    EXPECT_NEAR(h.object("solid")->transform()->position().y, 0.5f, 0.03f);
}

TEST(PhysicsEvents, PairsAreDispatchedInIdOrderToBothSides) {
    SceneHarness h(reg_query);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "zone", "name": "Zone", "components": [
        {"type": "BoxCollider", "fields": {"size": [4, 4, 4], "is_trigger": true}},
        {"type": "ContactProbe"}]},
      {"id": "a", "name": "A", "position": [9, 0, 0], "components": [
        {"type": "SphereCollider"}, {"type": "Rigidbody", "fields": {"is_kinematic": true}},
        {"type": "ContactProbe"}]},
      {"id": "b", "name": "B", "position": [-9, 0, 0], "components": [
        {"type": "SphereCollider"}, {"type": "Rigidbody", "fields": {"is_kinematic": true}},
        {"type": "ContactProbe"}]}
    ]})"))
        << h.last_error();
    std::vector<std::string> log;
    // All three probes write into one vector, which records the order across objects and not just
    // within one.
    for (const char* id : {"zone", "a", "b"}) h.get<ContactProbe>(id)->shared_log = &log;
    // The spheres start 9 units out and the zone ends at 2, so these steps must leave the log
    // empty; an earlier entry would stop the loop below before its first step.
    h.step(2);
    // B enters first in time, but the pairs go out by id: (Zone, A) before (Zone, B).
    h.object("b")->transform()->set_position(Vec3(0.5f, 0, 0));
    h.object("a")->transform()->set_position(Vec3(-0.5f, 0, 0));
    // Ends with the first step that logs something, so stay events of later steps cannot follow
    // the enters. With no event in three steps the log stays empty and the comparison fails.
    for (int i = 0; i < 3 && log.empty(); ++i) h.step();
    // Within a pair the lower id hears first, here Zone. A and B, both kinematic, end up a metre
    // apart in the zone, and no event between them is expected.
    const std::vector<std::string> expected{"Zone>trigger_enter:A", "A>trigger_enter:Zone",
                                            "Zone>trigger_enter:B", "B>trigger_enter:Zone"};
    EXPECT_EQ(log, expected);
}

TEST(PhysicsCompound, ChildCollidersRideWithTheirRigidBodyAndReportToIt) {
    SceneHarness h(reg_query);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "floor", "name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
      {"id": "cart", "name": "Cart", "position": [0, 3, 0],
       "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "ContactProbe"}],
       "children": [{"id": "flag", "name": "Flag", "position": [0, 0, 2],
                     "components": [{"type": "SphereCollider", "fields": {"radius": 0.3}}]},
                    {"id": "bumper", "name": "Bumper", "position": [0.6, 0, 0],
                     "components": [{"type": "SphereCollider", "fields": {"radius": 0.4}}]}]},
      {"id": "zone", "name": "Zone", "position": [0, 0.5, 2],
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.2, "is_trigger": true}}]}
    ]})"))
        << h.last_error();
    // The cart needs about 0.7 s to fall 2.5 m. Its own box then carries it, since the undersides
    // of the flag (0.2) and the bumper (0.1) stay above the floor.
    h.step_seconds(1.5);
    // The bumper overlaps the cart's own box, yet never shoves it.
    const Vec3 p = h.object("cart")->transform()->position();
    // The bumper reaches in to x = 0.2 while the box ends at 0.5; a push between them would show
    // as a sideways shift or a tilt.
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::angle(h.object("cart")->transform()->rotation()), 0.0f, 1e-3f);
    RaycastHit hit;
    // Goes straight down over the flag, whose centre is now at 0.5 and whose top is at 0.5 + 0.3 =
    // 0.8. The zone's sphere ends lower, at 0.7, and is a trigger.
    ASSERT_TRUE(Physics::raycast(Vec3(0, 5, 2), Vec3(0, -1, 0), hit, 10.0f));
    EXPECT_EQ(hit.collider, h.get<SphereCollider>("flag"));
    EXPECT_NEAR(hit.point.y, 0.8f, 0.05f) << "the child shape moved down with the body";
    ContactProbe* cart = h.get<ContactProbe>("cart");
    // The probe sits on the cart, not on the flag that meets the zone, and the count stays 1
    // although the flag remains inside.
    EXPECT_EQ(cart->count("trigger_enter:Zone"), 1) << "the child's contacts reach the body";
    EXPECT_EQ(h.get<SphereCollider>("flag")->attached_rigidbody(), h.get<Rigidbody>("cart"));
}

// Hung under a falling rigid body while the race runs, a loose collider becomes one of its parts:
// it follows the body, never shoves it though the two overlap, and is loose again once taken off.
TEST(PhysicsCompound, AColliderReparentedAtRunTimeJoinsAndLeavesTheRigidBody) {
    SceneHarness h(reg_query);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "floor", "name": "Floor", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
      {"id": "cart", "name": "Cart", "position": [0, 3, 0],
       "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
      {"id": "bumper", "name": "Bumper", "position": [8, 3, 0],
       "components": [{"type": "SphereCollider", "fields": {"radius": 0.4}}]}
    ]})"))
        << h.last_error();
    // Looks the body id up on every call, so the answer stays right even if reparenting gives the
    // collider another body.
    auto kind_of_bumper = [&] {
        return PhysicsSystem::current()->world().kind(h.get<SphereCollider>("bumper")->body_id());
    };
    h.step_seconds(0.1);
    EXPECT_EQ(kind_of_bumper(), BodyKind::static_body);
    Transform* bumper = h.object("bumper")->transform();
    bumper->set_parent(h.object("cart")->transform(), false);
    bumper->set_local_position(Vec3(0.6f, 0, 0));  // half inside the cart's box
    h.step_seconds(1.5);
    // As a part, the bumper is carried along by the cart and not simulated itself, hence kinematic
    // and not dynamic.
    EXPECT_EQ(kind_of_bumper(), BodyKind::kinematic);
    const Vec3 p = h.object("cart")->transform()->position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f) << "a part of the body shoved it";
    EXPECT_NEAR(glm::angle(h.object("cart")->transform()->rotation()), 0.0f, 1e-3f);
    EXPECT_NEAR(bumper->position().y, 0.5f, 0.03f);

    bumper->set_parent(nullptr, true);
    h.step_seconds(0.1);
    EXPECT_EQ(kind_of_bumper(), BodyKind::static_body);
}

TEST(PhysicsCompound, RigidBodyWithoutItsOwnColliderSaysSoOnceAndStaysPut) {
    SceneHarness h(reg_query);
    ErrorLines log;
    const std::vector<std::string>& errors = log.lines;
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "rig", "name": "Rig", "position": [0, 3, 0], "components": [{"type": "Rigidbody"}],
       "children": [{"id": "a", "name": "A", "components": [{"type": "BoxCollider"}]},
                    {"id": "b", "name": "B", "position": [2, 0, 0],
                     "components": [{"type": "BoxCollider"}]}]}
    ]})"))
        << h.last_error();
    h.step_seconds(0.5);
    log.stop();
    // One line for the rig in all, not one per child collider or per step.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Rig'"), std::string::npos) << errors[0];
    EXPECT_FLOAT_EQ(h.object("rig")->transform()->position().y, 3.0f);
    RaycastHit hit;
    // The children can still be found by queries although the rig does not move: B, at x = 2, is
    // hit from above.
    ASSERT_TRUE(Physics::raycast(Vec3(2, 10, 0), Vec3(0, -1, 0), hit, 20.0f));
    EXPECT_EQ(hit.collider, h.get<BoxCollider>("b"));
}

TEST(PhysicsLayers, SettingsSetGravityAndIgnoredPairsAndBadEntriesAreSkipped) {
    const char* settings = R"({"physics": {
        "gravity": [0, -20, 0],
        "ignore_layer_collision": [[10, 11], [3, 40], "x"]}})";
    ErrorLines log;
    const std::vector<std::string>& errors = log.lines;
    {
        // The log is started before the harness, so that lines written while the settings are
        // applied are caught.
        SceneHarness h(reg_query, 1, settings);
        ASSERT_TRUE(h.load_text(R"({"objects": [
          {"id": "floor", "name": "Floor", "layer": 11, "position": [0, -0.5, 0],
           "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
          {"id": "ghost", "name": "Ghost", "layer": 10, "position": [0, 1, 0],
           "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
          {"id": "stone", "name": "Stone", "position": [3, 21, 0],
           "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]}
        ]})"))
            << h.last_error();
        h.step_seconds(1.0);
        EXPECT_LT(h.object("ghost")->transform()->position().y, -1.0f);
        // 1 s at 20 m/s2 is 10 m; 9.81 would leave it near 16.1.
        EXPECT_NEAR(h.object("stone")->transform()->position().y, 11.0f, 0.5f);
    }
    // Settings outlive the harness; the empty object keeps this gravity and the ignored pair out
    // of later tests in the same process.
    Settings::set_json(nlohmann::json::object());
    log.stop();
    // One line each for layer 40, which is out of range, and for "x", which is no pair. The valid
    // entry beside them still applies, as the ghost's fall shows.
    EXPECT_EQ(errors.size(), 2u);
}
