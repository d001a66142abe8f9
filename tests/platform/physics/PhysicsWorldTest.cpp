/*
 * Drives PhysicsWorld through its public calls and checks the poses, contact events and query
 * results that come back. Tests describe bodies with body(), advance the world in fixed steps and
 * read contacts() after a step, since it holds the events of that step alone. The fixture supplies
 * a fresh world with a floor; tests that need a bare world build their own. Expected numbers
 * follow from shape sizes and free fall, so a changed start height, size or step count calls for
 * new expectations.
 */
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "support/ErrorLines.h"

using namespace kv;

namespace {
constexpr float dt = 0.02f;
// The lowest id in the fixture's worlds, which makes the floor id_a in its events, because pairs
// carry the smaller id first.
constexpr BodyId world_floor_id = 1;

BodyDesc body(const ShapeDesc& shape, BodyKind kind, const Vec3& pos, bool trigger = false,
              int layer = 0) {
    BodyDesc d;
    d.shape = shape;
    d.kind = kind;
    d.position = pos;
    d.is_trigger = trigger;
    d.layer = layer;
    return d;
}

// A world with a 100 x 100 static floor whose top is y = 0.
class PhysicsWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.add_body(world_floor_id, body(ShapeDesc::box(Vec3(50, 0.5f, 50)),
                                                        BodyKind::static_body, Vec3(0, -0.5f, 0))));
    }
    // A fatal assertion in a helper leaves only the helper, so after a refused body the calling
    // test still runs on.
    void add(BodyId id, const BodyDesc& d) { ASSERT_TRUE(world.add_body(id, d)); }
    // Takes the ids in either order and sorts them to match the world's id_a < id_b rule. A caller
    // that counts events must ask after each step.
    std::vector<Contact> events_for(BodyId a, BodyId b) const {
        std::vector<Contact> out;
        for (const Contact& c : world.contacts())
            if (c.id_a == std::min(a, b) && c.id_b == std::max(a, b)) out.push_back(c);
        return out;
    }
    PhysicsWorld world;
};

TEST_F(PhysicsWorldTest, DynamicBoxFallsAndRestsOnTheFloor) {
    // The box falls 2.5 m before it meets the floor, about 0.71 s or 36 steps at 9.81 m/s2. That
    // leaves over 100 of the 150 steps in contact, well above the 50 stays asked for below.
    add(2, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::dynamic, Vec3(0, 3, 0)));
    int enters = 0, stays = 0, exits = 0;
    Contact last{};
    for (int i = 0; i < 150; ++i) {
        world.step(dt);
        for (const Contact& c : events_for(world_floor_id, 2)) {
            enters += c.kind == ContactKind::enter;
            stays += c.kind == ContactKind::stay;
            exits += c.kind == ContactKind::exit;
            last = c;
        }
    }
    Pose p = world.pose(2);
    EXPECT_NEAR(p.position.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(world.linear_velocity(2)), 0.0f, 0.05f);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_GT(stays, 50);
    // id_a is the floor: the normal points from the box (b) toward the floor (a).
    EXPECT_LT(last.normal.y, -0.9f);
    EXPECT_NEAR(last.point.y, 0.0f, 0.05f);
    EXPECT_FALSE(last.is_trigger);
}

TEST_F(PhysicsWorldTest, KinematicFollowsSetPoseAndSwitchesToDynamic) {
    add(2, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::kinematic, Vec3(0, 5, 0)));
    Quat turn = glm::angleAxis(glm::radians(30.0f), Vec3(0, 1, 0));
    world.set_pose(2, Vec3(1, 4, 2), turn);
    world.step(dt);
    world.step(dt);
    Pose p = world.pose(2);
    EXPECT_NEAR(glm::distance(p.position, Vec3(1, 4, 2)), 0.0f, 1e-5f);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::fabs(glm::dot(p.rotation, turn)), 1.0f, 1e-5f);

    world.set_kinematic(2, false);
    EXPECT_EQ(world.kind(2), BodyKind::dynamic);
    // Ten steps are 0.2 s, in which free fall covers about 0.2 m: from 4 to roughly 3.8, below the
    // 3.9 limit.
    for (int i = 0; i < 10; ++i) world.step(dt);
    EXPECT_LT(world.pose(2).position.y, 3.9f);

    world.set_kinematic(2, true);
    // Read right after the switch and compared for float equality later, so speed left over from
    // the fall would show as drift.
    float held = world.pose(2).position.y;
    for (int i = 0; i < 10; ++i) world.step(dt);
    EXPECT_FLOAT_EQ(world.pose(2).position.y, held);
    EXPECT_EQ(glm::length(world.linear_velocity(2)), 0.0f);
}

TEST_F(PhysicsWorldTest, TeleportedDynamicBodyKeepsItsVelocity) {
    BodyDesc d = body(ShapeDesc::sphere(0.5f), BodyKind::dynamic, Vec3(0, 5, 0));
    d.use_gravity = false;
    add(2, d);
    world.set_linear_velocity(2, Vec3(2, 0, 0));
    world.step(dt);
    // The move happens between steps, so the next step starts from x = 10 and adds 2 * 0.02,
    // giving 10.04. A velocity derived from the jump itself would land far away.
    world.set_pose(2, Vec3(10, 5, 0), Quat(1, 0, 0, 0));
    world.step(dt);
    EXPECT_NEAR(world.linear_velocity(2).x, 2.0f, 1e-4f);
    EXPECT_NEAR(world.pose(2).position.x, 10.0f + 2.0f * dt, 1e-4f);
    EXPECT_NEAR(world.pose(2).position.y, 5.0f, 1e-5f);
}

// A kinematic sphere crosses a static trigger box along x, 0.25 per step, never just touching.
TEST_F(PhysicsWorldTest, TriggerReportsEnterOnceStayEachStepExitOnce) {
    // Box half width 1 plus sphere radius 0.25 gives overlap while |x| < 1.25. Starting at -3.1
    // puts the samples around the limits at -1.35, -1.1 and 1.15, 1.4, so rounding cannot decide a
    // step.
    add(10, body(ShapeDesc::box(Vec3(1)), BodyKind::static_body, Vec3(0, 2, 0), true));
    add(4, body(ShapeDesc::sphere(0.25f), BodyKind::kinematic, Vec3(-3.1f, 2, 0)));
    std::vector<ContactKind> seen;
    int overlapping_steps = 0;
    for (int i = 0; i <= 25; ++i) {
        float x = -3.1f + 0.25f * i;
        world.set_pose(4, Vec3(x, 2, 0), Quat(1, 0, 0, 0));
        world.step(dt);
        // True for i = 8 to 17, ten steps: the first yields enter, the other nine stay, and i = 18
        // at x = 1.4 yields the exit.
        if (std::fabs(x) < 1.25f) ++overlapping_steps;
        for (const Contact& c : events_for(4, 10)) {
            EXPECT_TRUE(c.is_trigger);
            EXPECT_EQ(c.id_a, 4u);
            seen.push_back(c.kind);
        }
    }
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), ContactKind::enter);
    EXPECT_EQ(seen.back(), ContactKind::exit);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ContactKind::enter), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), ContactKind::exit), 1);
    EXPECT_EQ(int(std::count(seen.begin(), seen.end(), ContactKind::stay)),
              overlapping_steps - 1);
}

TEST_F(PhysicsWorldTest, TriggerSeesMovingBodiesOnlyAndLetsThemThrough) {
    add(10, body(ShapeDesc::box(Vec3(1)), BodyKind::static_body, Vec3(0, 3, 0), true));
    // Lies inside the trigger's volume, so there is a real overlap that must go unreported. Its
    // right face at x = -0.2 is clear of the falling sphere, which spans 0.2 to 0.8.
    add(11, body(ShapeDesc::box(Vec3(0.4f)), BodyKind::static_body, Vec3(-0.6f, 3, 0)));
    add(12, body(ShapeDesc::sphere(0.3f), BodyKind::dynamic, Vec3(0.5f, 6, 0)));
    bool dynamic_entered = false;
    for (int i = 0; i < 60; ++i) {
        world.step(dt);
        EXPECT_TRUE(events_for(10, 11).empty()) << "a static trigger ignores static bodies";
        for (const Contact& c : events_for(10, 12))
            dynamic_entered |= c.kind == ContactKind::enter;
    }
    EXPECT_TRUE(dynamic_entered);
    // Held up by the trigger, whose top is at 4, the sphere would stop near 4.3. In 1.2 s it has
    // time to fall all the way to the floor.
    EXPECT_LT(world.pose(12).position.y, 1.0f) << "the trigger has no contact response";
}

TEST_F(PhysicsWorldTest, EventsOfAStepAreSortedByPair) {
    // Ids chosen so that insertion order differs from sorted order.
    add(30, body(ShapeDesc::box(Vec3(1)), BodyKind::static_body, Vec3(0, 2, 0), true));
    add(5, body(ShapeDesc::box(Vec3(1)), BodyKind::static_body, Vec3(0, 2, 0), true));
    add(21, body(ShapeDesc::sphere(0.3f), BodyKind::kinematic, Vec3(0, 2, 0)));
    add(8, body(ShapeDesc::sphere(0.3f), BodyKind::kinematic, Vec3(0.2f, 2, 0)));
    // Starts 0.01 deep in the floor (half extent 0.3, centre at 0.29), so this pair exists from
    // the first step.
    add(2, body(ShapeDesc::box(Vec3(0.3f)), BodyKind::dynamic, Vec3(5, 0.29f, 0)));
    world.step(dt);
    const auto& events = world.contacts();
    // The pairs are (1,2), (5,8), (5,21), (8,30) and (21,30). The two triggers fill the same space
    // and the two kinematic spheres overlap, yet neither of those pairs yields an event.
    ASSERT_EQ(events.size(), 5u);  // four trigger pairs and the box on the floor
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_LT(events[i].id_a, events[i].id_b);
        if (i > 0) {
            EXPECT_LT(std::make_pair(events[i - 1].id_a, events[i - 1].id_b),
                      std::make_pair(events[i].id_a, events[i].id_b));
        }
    }
    EXPECT_EQ(events[0].id_a, world_floor_id);
    EXPECT_EQ(events[0].id_b, 2u);
}

TEST_F(PhysicsWorldTest, DisabledAndRemovedBodiesEndTheirPairs) {
    add(10, body(ShapeDesc::box(Vec3(1)), BodyKind::static_body, Vec3(0, 2, 0), true));
    add(4, body(ShapeDesc::sphere(0.25f), BodyKind::kinematic, Vec3(0, 2, 0)));
    world.step(dt);
    ASSERT_EQ(events_for(4, 10).at(0).kind, ContactKind::enter);

    // Queries drop the body at once, while the pair's exit waits for the next step.
    world.set_enabled(4, false);
    // The trigger box still covers this point; the result is empty because sphere_overlap leaves
    // triggers out unless asked for them.
    EXPECT_TRUE(world.sphere_overlap(Vec3(0, 2, 0), 0.5f).empty());
    EXPECT_FALSE(world.ray_cast(Vec3(-5, 2, 0), Vec3(1, 0, 0), 10));
    world.step(dt);
    ASSERT_EQ(events_for(4, 10).size(), 1u);
    EXPECT_EQ(events_for(4, 10)[0].kind, ContactKind::exit);
    world.step(dt);
    EXPECT_TRUE(events_for(4, 10).empty());

    world.set_enabled(4, true);
    world.step(dt);
    EXPECT_EQ(events_for(4, 10).at(0).kind, ContactKind::enter);
    world.remove_body(4);
    world.step(dt);
    // The exit names a body that is already gone, so code that handles events must not assume that
    // both ids still exist.
    EXPECT_EQ(events_for(4, 10).at(0).kind, ContactKind::exit);
    EXPECT_FALSE(world.has_body(4));
}

// Three walls along +x on layers 0, 3 and 5, and a trigger in front of them all.
TEST_F(PhysicsWorldTest, RayCastTakesTheNearestBodyTheMaskAllows) {
    add(20, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::static_body, Vec3(2, 1, 0), false, 0));
    add(21, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::static_body, Vec3(4, 1, 0), false, 3));
    add(22, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::static_body, Vec3(6, 1, 0), false, 5));
    add(23, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::static_body, Vec3(1, 1, 0), true, 0));
    struct Case {
        uint32_t mask;
        bool triggers;
        float max_distance;
        std::optional<BodyId> expected;
        float distance;
    };
    // Near faces are at 2 - 0.5 = 1.5, then 3.5 and 5.5, with the trigger's at 0.5. The row
    // limited to 5 stops short of the last wall, and layer 7 holds no body.
    const Case cases[] = {
        {all_layers, false, 20, 20, 1.5f},
        {all_layers, true, 20, 23, 0.5f},
        {1u << 3 | 1u << 5, false, 20, 21, 3.5f},
        {1u << 5, false, 20, 22, 5.5f},
        {1u << 5, false, 5, std::nullopt, 0},
        {1u << 7, false, 20, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        // The direction has length 2, yet distances must come out in world units: 1.5 and not
        // 0.75. As the ray starts at x = 0, the hit's x equals the distance.
        auto hit = world.ray_cast(Vec3(0, 1, 0), Vec3(2, 0, 0), c.max_distance, c.mask, c.triggers);
        ASSERT_EQ(hit.has_value(), c.expected.has_value()) << "mask " << c.mask;
        if (!hit) continue;
        EXPECT_EQ(hit->id, *c.expected);
        EXPECT_NEAR(hit->distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit->point.x, c.distance, 1e-3f);
        EXPECT_NEAR(hit->normal.x, -1.0f, 1e-3f);
    }
}

TEST_F(PhysicsWorldTest, SphereOverlapListsSortedIdsByMask) {
    // Seen from (0, 1, 0), the nearest points of 9, 3 and 7 are 0.3 away, the floor 1 and box 5 is
    // 2.5 away. So radius 0.5 reaches the first three, 0.2 reaches nothing and 1.2 adds the floor.
    add(9, body(ShapeDesc::sphere(0.5f), BodyKind::static_body, Vec3(0.8f, 1, 0), false, 2));
    add(3, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::kinematic, Vec3(-0.8f, 1, 0), false, 0));
    add(7, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::static_body, Vec3(0, 1.8f, 0), true, 0));
    add(5, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::static_body, Vec3(3, 1, 0), false, 0));
    EXPECT_EQ(world.sphere_overlap(Vec3(0, 1, 0), 0.5f), (std::vector<BodyId>{3, 9}));
    EXPECT_EQ(world.sphere_overlap(Vec3(0, 1, 0), 0.5f, all_layers, true),
              (std::vector<BodyId>{3, 7, 9}));
    EXPECT_EQ(world.sphere_overlap(Vec3(0, 1, 0), 0.5f, 1u << 2), (std::vector<BodyId>{9}));
    EXPECT_EQ(world.sphere_overlap(Vec3(0, 1, 0), 1.2f), (std::vector<BodyId>{1, 3, 9}));
    EXPECT_TRUE(world.sphere_overlap(Vec3(0, 1, 0), 0.2f).empty());
}

// A ray straight down onto each shape finds its top: center, scale and size all count.
TEST(PhysicsShapes, CenterScaleAndSizeShapeTheBody) {
    struct Case {
        const char* name;
        ShapeDesc shape;
        Vec3 scale;
        float top;
    };
    // Scale applies to the centre as well as the size: the offset box tops out at (1 + 0.5) * 2 =
    // 3, the stretched capsule at 1 * 2 + 1 * 2 = 4. A capsule's second argument is its full
    // height, caps included; when it is less than twice the radius, the top is that of a sphere,
    // 0.5 here. The mesh triangle's right-hand normal points down, so the ray must hit it from
    // that side too.
    std::vector<Case> cases = {
        {"box", ShapeDesc::box(Vec3(0.5f)), Vec3(1), 0.5f},
        {"box scaled, offset", ShapeDesc::box(Vec3(0.5f), Vec3(0, 1, 0)), Vec3(2), 3.0f},
        {"sphere takes the largest scale", ShapeDesc::sphere(0.5f), Vec3(1, 3, 1), 1.5f},
        {"capsule", ShapeDesc::capsule(0.5f, 2.0f), Vec3(1), 1.0f},
        {"capsule stretched", ShapeDesc::capsule(0.5f, 2.0f, Vec3(0, 1, 0)), Vec3(1, 2, 1), 4.0f},
        {"capsule shorter than its caps", ShapeDesc::capsule(0.5f, 0.2f), Vec3(1), 0.5f},
        {"mesh", ShapeDesc::mesh({{-1, 0.25f, -1}, {1, 0.25f, -1}, {0, 0.25f, 1}}, {0, 1, 2}),
         Vec3(2), 0.5f},
    };
    for (Case& c : cases) {
        PhysicsWorld world;
        c.shape.scale = c.scale;
        BodyDesc d = body(c.shape, BodyKind::static_body, Vec3(0, 0, 0));
        ASSERT_TRUE(world.add_body(1, d)) << c.name;
        auto hit = world.ray_cast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_NEAR(hit->point.y, c.top, 1e-3f) << c.name;
    }
}

TEST_F(PhysicsWorldTest, LayerMatrixLetsBodiesPassThrough) {
    world.set_layer(world_floor_id, 1);
    add(2, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::dynamic, Vec3(0, 2, 0), false, 2));
    // The control: the same drop on a layer that still collides with the floor, which shows that
    // the floor itself works.
    add(3, body(ShapeDesc::box(Vec3(0.5f)), BodyKind::dynamic, Vec3(3, 2, 0), false, 3));
    world.set_layers_collide(1, 2, false);
    EXPECT_FALSE(world.layers_collide(2, 1));
    EXPECT_EQ(world.collision_mask(2), all_layers & ~(1u << 1));
    for (int i = 0; i < 60; ++i) {
        world.step(dt);
        EXPECT_TRUE(events_for(world_floor_id, 2).empty());
    }
    EXPECT_LT(world.pose(2).position.y, -1.0f);
    EXPECT_NEAR(world.pose(3).position.y, 0.5f, 0.02f);
}

// A platform that was placed, stepped with (so its broadphase box is settled) and then moved
// or resized without a step of its own must be met where it now is, and nowhere else: by a box
// dropped onto it over the steps that follow, and by sphere overlaps after them.
TEST(PhysicsBounds, BodiesMovedOrResizedBetweenStepsAreMetWhereTheyNowAre) {
    struct Case {
        const char* name;
        BodyKind kind;
        Vec3 half, start;  // the platform as added
        std::function<void(PhysicsWorld&)> change;
        Vec3 now, gone;  // a point on its top now, and one it has left
    };
    // The grown box spans x from -0.5 to 3.5 and z up to 2, so its now point is covered only after
    // the change, and its gone point at z = 3 lies outside.
    const Case cases[] = {
        {"static, teleported", BodyKind::static_body, Vec3(1, 0.5f, 1), Vec3(10, 0, 0),
         [](PhysicsWorld& w) { w.set_pose(1, Vec3(0), Quat(1, 0, 0, 0)); }, Vec3(0, 0.5f, 0),
         Vec3(10, 0.5f, 0)},
        {"static, grown in place", BodyKind::static_body, Vec3(0.2f, 0.5f, 0.2f), Vec3(1.5f, 0, 0),
         [](PhysicsWorld& w) { w.set_shape(1, ShapeDesc::box(Vec3(2, 0.5f, 2))); },
         Vec3(0, 0.5f, 0), Vec3(1.5f, 0.5f, 3)},
        {"kinematic, nudged then moved", BodyKind::kinematic, Vec3(1, 0.5f, 1), Vec3(6, 0, 0),
         [](PhysicsWorld& w) {
             // Small moves stay inside the proxy's fattened box; the last one leaves it.
             for (int i = 1; i <= 5; ++i) {
                 w.set_pose(1, Vec3(6 + 0.005f * i, 0, 0), Quat(1, 0, 0, 0));
                 w.step(dt);
             }
             // Not followed by a step, so the falling box is added while this move is still
             // pending.
             w.set_pose(1, Vec3(0), Quat(1, 0, 0, 0));
         },
         Vec3(0, 0.5f, 0), Vec3(6, 0.5f, 0)},
    };
    for (const Case& c : cases) {
        PhysicsWorld world;
        ASSERT_TRUE(world.add_body(1, body(ShapeDesc::box(c.half), c.kind, c.start))) << c.name;
        for (int i = 0; i < 5; ++i) world.step(dt);
        c.change(world);
        ASSERT_TRUE(world.add_body(2, body(ShapeDesc::box(Vec3(0.25f)), BodyKind::dynamic,
                                           c.now + Vec3(0, 1, 0))))
            << c.name;
        for (int i = 0; i < 60; ++i) world.step(dt);
        EXPECT_NEAR(world.pose(2).position.y, c.now.y + 0.25f, 0.02f) << c.name;
        // The dropped box rests on the probed point and would otherwise be listed beside the
        // platform.
        world.remove_body(2);
        world.step(dt);
        EXPECT_EQ(world.sphere_overlap(c.now, 0.1f), std::vector<BodyId>{1}) << c.name;
        EXPECT_TRUE(world.sphere_overlap(c.gone, 0.1f).empty()) << c.name;
    }
}

TEST_F(PhysicsWorldTest, DynamicBodyLandsOnATriangleMesh) {
    // The two triangles share the diagonal from vertex 0 to vertex 2, which runs through x = z =
    // 0, so the sphere lands right on the common edge. The pair must still yield a single event.
    ShapeDesc ground = ShapeDesc::mesh({{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}},
                                       {0, 1, 2, 0, 2, 3});
    add(2, body(ground, BodyKind::static_body, Vec3(0, 0, 0)));
    add(3, body(ShapeDesc::sphere(0.5f), BodyKind::dynamic, Vec3(0, 4, 0)));
    for (int i = 0; i < 120; ++i) world.step(dt);
    EXPECT_NEAR(world.pose(3).position.y, 1.5f, 0.03f);
    ASSERT_EQ(events_for(2, 3).size(), 1u);
    EXPECT_EQ(events_for(2, 3)[0].kind, ContactKind::stay);
}

TEST(PhysicsWorldErrors, BadBodiesAreRefusedWithOneLine) {
    PhysicsWorld world;
    ErrorLines log;
    const std::vector<std::string>& errors = log.lines;
    BodyDesc box = body(ShapeDesc::box(Vec3(1)), BodyKind::static_body, Vec3(0));
    EXPECT_TRUE(world.add_body(1, box));
    EXPECT_FALSE(world.add_body(1, box));
    BodyDesc bad_layer = box;
    bad_layer.layer = 32;
    EXPECT_FALSE(world.add_body(2, bad_layer));
    EXPECT_FALSE(world.add_body(3, body(ShapeDesc::mesh({{0, 0, 0}}, {0, 1, 2}),
                                        BodyKind::static_body, Vec3(0))));
    EXPECT_FALSE(world.add_body(4, body(ShapeDesc::mesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
                                                        {0, 1, 2}),
                                        BodyKind::static_body, Vec3(0))));
    // A mesh cannot be simulated: it is kept, as a kinematic body.
    ShapeDesc tri = ShapeDesc::mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    EXPECT_TRUE(world.add_body(5, body(tri, BodyKind::dynamic, Vec3(0))));
    EXPECT_EQ(world.kind(5), BodyKind::kinematic);
    log.stop();
    // Four refusals (repeated id, layer past bit 31, indices past the only vertex, triangle
    // without area) and one line for the mesh turned kinematic. Ids 1 and 5 remain, so body_count
    // is 2.
    EXPECT_EQ(errors.size(), 5u);
    EXPECT_EQ(world.body_count(), 2);
    for (const std::string& e : errors) EXPECT_NE(e.find("physics body"), std::string::npos);
}

// Runs a small pile-up and returns every pose and event as bytes.
std::vector<float> pile_up_trace() {
    PhysicsWorld world;
    world.add_body(1, body(ShapeDesc::box(Vec3(20, 0.5f, 20)), BodyKind::static_body,
                           Vec3(0, -0.5f, 0)));
    for (int i = 0; i < 6; ++i) {
        // Boxes and spheres alternate, shifted sideways and tilted further as i grows, so that
        // they meet off centre.
        BodyDesc d = body(i % 2 ? ShapeDesc::sphere(0.4f) : ShapeDesc::box(Vec3(0.4f)),
                          BodyKind::dynamic, Vec3(0.3f * i, 1.0f + 0.9f * i, 0.1f * i));
        d.rotation = glm::angleAxis(0.3f * i, glm::normalize(Vec3(1, 1, 0)));
        world.add_body(100 + i, d);
    }
    std::vector<float> trace;
    for (int s = 0; s < 120; ++s) {
        world.step(dt);
        for (int i = 0; i < 6; ++i) {
            Pose p = world.pose(100 + i);
            // Seven floats per body, 42 per step, then six per event. The number of events depends
            // on the motion, so runs that diverge can differ in length too.
            trace.insert(trace.end(), {p.position.x, p.position.y, p.position.z, p.rotation.w,
                                       p.rotation.x, p.rotation.y, p.rotation.z});
        }
        for (const Contact& c : world.contacts())
            trace.insert(trace.end(), {float(c.id_a), float(c.id_b), float(int(c.kind)),
                                       c.point.x, c.point.y, c.normal.y});
    }
    return trace;
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameRun) {
    std::vector<float> a = pile_up_trace();
    std::vector<float> b = pile_up_trace();
    // Has to be fatal: memcmp reads a.size() floats from both vectors and would run past the end
    // of a shorter b.
    ASSERT_EQ(a.size(), b.size());
    // Compares bits, so even a difference in the last place fails and no tolerance hides it.
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
}
}  // namespace
