// The character controller component: moves through the scene's colliders, reports its hits
// during move(), and is seen by triggers like any other body.
#include <gtest/gtest.h>

#include "ContactProbe.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/Rigidbody.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
void reg(Registry& r) {
    register_contact_probe(r);
}

// A floor (top y = 0), a wall whose face is x = 3, a 0.25 high step from z = 3 on, a loose
// crate and a trigger zone. The hero's position is its feet.
const char* kCourt = R"({"objects": [
  {"id": "floor", "name": "Floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"id": "wall", "name": "Wall", "position": [3.5, 1, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [1, 2, 40]}}]},
  {"id": "step", "name": "Step", "position": [-4, 0.125, 5],
   "components": [{"type": "BoxCollider", "fields": {"size": [4, 0.25, 4]}}]},
  {"id": "crate", "name": "Crate", "position": [0, 0.5, -3],
   "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"id": "zone", "name": "Zone", "position": [-4, 1, -4],
   "components": [{"type": "BoxCollider", "fields": {"size": [2, 2, 2], "is_trigger": true}},
                  {"type": "ContactProbe"}]},
  {"id": "hero", "name": "Hero", "position": [0, 0.08, 0],
   "components": [{"type": "CharacterController",
                   "fields": {"center": [0, 1, 0], "radius": 0.5, "height": 2,
                              "step_offset": 0.3}},
                  {"type": "ContactProbe"}]}
]})";

class CharacterControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed load ends SetUp here, and googletest then skips the test body, so no test runs
        // with cc or hero still null.
        ASSERT_TRUE(h.load_text(kCourt)) << h.last_error();
        cc = h.get<CharacterController>("hero");
        hero = h.get<ContactProbe>("hero");
    }
    Vec3 feet() { return h.object("hero")->transform()->position(); }
    // Moves as a game does once per physics step: a walk plus a steady fall.
    void walk(const Vec3& step, int times) {
        // The fall is part of the same move, so walk(Vec3(0), 1) is a plain drop of 0.1 that
        // presses the hero onto the floor.
        for (int i = 0; i < times; ++i) cc->move(step - Vec3(0, 0.1f, 0));
    }
    SceneHarness h{reg};
    CharacterController* cc = nullptr;
    ContactProbe* hero = nullptr;
};
}  // namespace

TEST_F(CharacterControllerTest, StandsOnTheFloorAndFallsOntoItFromAbove) {
    walk(Vec3(0), 1);
    EXPECT_TRUE(cc->is_grounded());
    EXPECT_NEAR(feet().y, 0.08f, 0.01f);
    // Moves the transform without telling the controller. The next move must start from y = 2 and
    // end at 1.9; going on from the old spot would leave the hero grounded near 0.08.
    h.object("hero")->transform()->set_position(Vec3(0, 2, 0));
    cc->move(Vec3(0, -0.1f, 0));
    EXPECT_FALSE(cc->is_grounded()) << "a position set by game code is taken over";
    EXPECT_NEAR(feet().y, 1.9f, 1e-3f);
    // From 1.9 down to 0.08 takes 19 moves of 0.1; the remaining ones press against the floor and
    // must not sink the hero.
    walk(Vec3(0), 25);
    EXPECT_TRUE(cc->is_grounded());
    EXPECT_TRUE(cc->collision_flags() & collided_below);
    EXPECT_NEAR(feet().y, 0.08f, 0.01f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallAndReportsItDuringMove) {
    // Asks for 4 units along both x and z. The wall face at 3 less the radius 0.5 stops x at 2.5,
    // while z should come close to 4.
    walk(Vec3(0.1f, 0, 0.1f), 40);
    EXPECT_LE(feet().x, 2.5f + 1e-3f) << "stopped by the wall";
    EXPECT_GT(feet().x, 2.3f);
    EXPECT_GT(feet().z, 3.5f) << "kept sliding along it";
    EXPECT_TRUE(cc->is_grounded());
    const ControllerColliderHit* wall = nullptr;
    // Keeps the last hit on the wall. The pointer goes into hero->hits, so it is good only until
    // that vector changes, as it does at hero->clear() below.
    for (const ControllerColliderHit& hit : hero->hits)
        if (hit.collider == h.get<BoxCollider>("wall")) wall = &hit;
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->controller, cc);
    EXPECT_LT(wall->normal.x, -0.9f);
    EXPECT_NEAR(wall->point.x, 3.0f, 0.02f);
    // The step (0.1, -0.1, 0.1) has a unit x of about 0.58, and its horizontal part alone about
    // 0.71, so either clears 0.5.
    EXPECT_GT(wall->move_direction.x, 0.5f);
    EXPECT_NEAR(glm::length(wall->move_direction), 1.0f, 1e-4f);
    EXPECT_EQ(wall->rigidbody(), nullptr);

    // Hits arrive before move() returns, and each body once per move.
    hero->clear();
    cc->move(Vec3(0.1f, -0.1f, 0));
    EXPECT_EQ(hero->count("hit:Wall"), 1);
    EXPECT_EQ(hero->count("hit:Floor"), 1);
}

TEST_F(CharacterControllerTest, ClimbsALowStepButNotAWall) {
    h.object("hero")->transform()->set_position(Vec3(-4, 0.08f, 1));
    // The step's front face is z = 3, so a hero that failed to climb would stop near 2.5. Forty
    // moves from z = 1 reach 5 at most, still on top.
    walk(Vec3(0, 0, 0.1f), 40);
    EXPECT_GT(feet().z, 4.5f) << "went up the step";
    EXPECT_NEAR(feet().y, 0.25f + 0.08f, 0.02f);
    EXPECT_TRUE(cc->is_grounded());
}

TEST_F(CharacterControllerTest, HitCarriesTheRigidBodyAndShovesNothingByItself) {
    const Vec3 crate_start = h.object("crate")->transform()->position();
    // Asks for 3 units toward a crate whose near face is z = -2.5, so contact comes at about z =
    // -2 and the later moves keep pressing.
    walk(Vec3(0, 0, -0.1f), 30);
    const ControllerColliderHit* crate = nullptr;
    for (const ControllerColliderHit& hit : hero->hits)
        if (hit.collider == h.get<BoxCollider>("crate")) crate = &hit;
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->rigidbody(), h.get<Rigidbody>("crate"));
    EXPECT_LT(crate->move_direction.z, -0.5f);
    // Steps the scene so that any push the crate received would show up as motion.
    h.step(10);
    EXPECT_LT(glm::length(h.object("crate")->transform()->position() - crate_start), 0.01f);
}

TEST_F(CharacterControllerTest, TriggersSeeTheController) {
    ContactProbe* zone = h.get<ContactProbe>("zone");
    // The zone covers z from -5 to -3, so with radius 0.5 the overlap lasts from z = -2.5 to -5.5.
    // The hero starts clear of it; ten moves of 0.3 end at its middle, z = -4, and ten more at -7,
    // past the far side.
    h.object("hero")->transform()->set_position(Vec3(-4, 0.08f, -1));
    h.step(3);
    for (int i = 0; i < 10; ++i) {
        cc->move(Vec3(0, -0.05f, -0.3f));
        h.step(2);
    }
    EXPECT_EQ(zone->count("trigger_enter:Hero"), 1);
    EXPECT_EQ(hero->count("trigger_enter:Zone"), 1);
    const int stays = zone->count("trigger_stay:Hero");
    // A harness step need not be one fixed step, so the stays are compared with the probe's own
    // count of fixed steps, not with 12.
    const int steps = zone->fixed_steps;
    h.step(12);
    EXPECT_EQ(zone->count("trigger_stay:Hero") - stays, zone->fixed_steps - steps);
    for (int i = 0; i < 10; ++i) {
        cc->move(Vec3(0, -0.05f, -0.3f));
        h.step(2);
    }
    EXPECT_EQ(zone->count("trigger_exit:Hero"), 1);
    EXPECT_EQ(hero->count("trigger_exit:Zone"), 1);

    // Disabling the controller ends its overlaps too.
    h.object("hero")->transform()->set_position(Vec3(-4, 0.08f, -4));
    h.step(3);
    ASSERT_EQ(zone->count("trigger_enter:Hero"), 2);
    cc->set_enabled(false);
    h.step(3);
    EXPECT_EQ(zone->count("trigger_exit:Hero"), 2);
    EXPECT_EQ(cc->move(Vec3(1, 0, 0)), 0u) << "a disabled controller stays put";
    EXPECT_NEAR(feet().x, -4.0f, 1e-5f);
}
