/*
 * Drives a CharacterMotor directly against a PhysicsWorld, without scenes or components. The
 * fixture puts a motor on a floor and copies what its hit callback receives into hits; tests move
 * it in small steps, mostly with a downward part, then check position, flags, hits and world
 * queries. The motor moves without world.step(), which is called only where simulated bodies or
 * trigger contacts matter. The ledge and slope tables build a new world for each case, so no
 * geometry carries over.
 */
#include "platform/physics/CharacterMotor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kv;

namespace {
// Hits and contacts name bodies by id, so ids must differ within a world; added obstacles take 2.
constexpr BodyId floor_id = 1;
constexpr BodyId player_id = 100;
constexpr float skin = 0.08f;

BodyDesc solid(const ShapeDesc& shape, const Vec3& pos, BodyKind kind = BodyKind::static_body) {
    BodyDesc d;
    d.shape = shape;
    d.kind = kind;
    d.position = pos;
    return d;
}

CharacterSettings player_settings() {
    CharacterSettings s;
    s.radius = 0.5f;
    s.height = 2.0f;
    s.center = Vec3(0, 1, 0);  // the position is the feet
    s.skin_width = skin;
    // The ledge and slope tables bracket this limit and the next: 0.38 must be climbed and 0.45
    // not, 40 degrees climbed and 50 not.
    s.step_offset = 0.4f;
    s.slope_limit = 45.0f;
    return s;
}

// A floor whose top is y = 0 and a player capsule standing on it at the origin.
class CharacterMotorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ShapeDesc::box takes half extents, so 0.5 at y = -0.5 puts the top at 0.
        world.add_body(floor_id,
                       solid(ShapeDesc::box(Vec3(50, 0.5f, 50)), Vec3(0, -0.5f, 0)));
        motor = std::make_unique<CharacterMotor>(world, player_id, player_settings(),
                                                 Vec3(0, skin, 0));
        motor->set_hit_callback([this](const ControllerHit& h) { hits.push_back(h); });
    }
    // Moves `frames` times by `step` plus a steady fall, as a game applying gravity does.
    void walk(const Vec3& step, int frames, float fall = 0.1f) {
        for (int i = 0; i < frames; ++i) motor->move(step - Vec3(0, fall, 0));
    }
    // Gives the first recorded hit on that body, or null. It points into hits, so a later move
    // that records more can invalidate it.
    const ControllerHit* hit_of(BodyId id) const {
        for (const ControllerHit& h : hits)
            if (h.id == id) return &h;
        return nullptr;
    }
    // Declared before motor so that it is destroyed after it: the motor is built on this world.
    PhysicsWorld world;
    std::unique_ptr<CharacterMotor> motor;
    std::vector<ControllerHit> hits;
};

TEST_F(CharacterMotorTest, FallsOntoTheFloorAndIsGrounded) {
    motor->set_position(Vec3(0, 3, 0));
    motor->move(Vec3(0, -0.2f, 0));
    EXPECT_FALSE(motor->is_grounded());
    EXPECT_TRUE(hits.empty());
    // Asks for 4 units down from 2.8; landing at 0.08 takes 14 moves, and the rest must not sink
    // into the floor.
    for (int i = 0; i < 20; ++i) motor->move(Vec3(0, -0.2f, 0));
    EXPECT_TRUE(motor->is_grounded());
    EXPECT_TRUE(motor->collision_flags() & collided_below);
    EXPECT_NEAR(motor->position().y, skin, 0.01f);
    ASSERT_NE(hit_of(floor_id), nullptr);
    EXPECT_GT(hit_of(floor_id)->normal.y, 0.99f);
    EXPECT_NEAR(hit_of(floor_id)->move_direction.y, -1.0f, 1e-5f);
    EXPECT_NEAR(world.pose(player_id).position.y, motor->position().y, 1e-5f);

    motor->move(Vec3(0));
    EXPECT_TRUE(motor->is_grounded()) << "standing still on the floor stays grounded";
    motor->move(Vec3(0, 0.3f, 0));
    EXPECT_FALSE(motor->is_grounded()) << "a jump leaves the ground";
    EXPECT_NEAR(motor->position().y, skin + 0.3f, 1e-4f);
}

TEST_F(CharacterMotorTest, SlidesAlongAWallAndReportsIt) {
    world.add_body(2, solid(ShapeDesc::box(Vec3(0.5f, 1, 10)), Vec3(2, 1, 0)));  // face x = 1.5
    walk(Vec3(0.1f, 0, 0.1f), 40);
    Vec3 p = motor->position();
    // The face at 1.5 less the radius 0.5 caps x at 1.0; the lower bound, 0.84, allows a gap of
    // two skins.
    EXPECT_LE(p.x, 1.5f - 0.5f);
    EXPECT_GE(p.x, 1.5f - 0.5f - 2 * skin);
    EXPECT_GT(p.z, 3.8f) << "the blocked part of the motion turns into sliding along the wall";
    EXPECT_TRUE(motor->collision_flags() & collided_sides);
    EXPECT_TRUE(motor->is_grounded());
    const ControllerHit* wall = hit_of(2);
    ASSERT_NE(wall, nullptr);
    EXPECT_NEAR(wall->normal.x, -1.0f, 0.01f);
    EXPECT_NEAR(wall->point.x, 1.5f, 0.01f);
    EXPECT_GT(wall->move_direction.x, 0.0f);
    EXPECT_GT(wall->move_length, 0.0f);
}

TEST_F(CharacterMotorTest, StepsUpLedgesUpToTheStepOffset) {
    struct Case {
        float ledge;
        float speed;
        bool climbs;
    };
    const Case cases[] = {
        {0.3f, 0.02f, true}, {0.3f, 0.12f, true},   {0.38f, 0.05f, true},
        {0.45f, 0.05f, false}, {0.6f, 0.05f, false}, {0.6f, 0.25f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ledge " << c.ledge << " speed " << c.speed);
        PhysicsWorld w;
        w.add_body(1, solid(ShapeDesc::box(Vec3(50, 0.5f, 50)), Vec3(0, -0.5f, 0)));
        // The ledge's face is at x = 1.5.
        w.add_body(2, solid(ShapeDesc::box(Vec3(2, c.ledge / 2, 5)), Vec3(3.5f, c.ledge / 2, 0)));
        CharacterMotor m(w, player_id, player_settings(), Vec3(0, skin, 0));
        m.move(Vec3(0, -0.1f, 0));
        // Covers about 3 units whatever the speed, such as 60 moves of 0.05. A climber ends on top
        // of the ledge, which spans x from 1.5 to 5.5.
        for (int i = 0; i < int(3.0f / c.speed); ++i) m.move(Vec3(c.speed, -0.1f, 0));
        Vec3 p = m.position();
        if (c.climbs) {
            EXPECT_GT(p.x, 2.5f);
            EXPECT_NEAR(p.y, c.ledge + skin, 0.02f);
            EXPECT_TRUE(m.is_grounded());
        } else {
            EXPECT_LT(p.x, 1.5f - 0.3f);
            // The rounded bottom must not creep up the edge either, so the height has to stay at
            // the skin.
            EXPECT_NEAR(p.y, skin, 0.02f);
        }
    }
}

TEST_F(CharacterMotorTest, ClimbsOnlySlopesWithinTheLimit) {
    struct Case {
        float degrees;
        bool climbs;
    };
    const Case cases[] = {{20, true}, {40, true}, {50, false}, {60, false}, {75, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        PhysicsWorld w;
        w.add_body(1, solid(ShapeDesc::box(Vec3(50, 0.5f, 50)), Vec3(0, -0.5f, 0)));
        // A ramp rising along +x from x = 1.5, as a mesh: its foot meets the floor.
        float run = 4.0f, rise = run * std::tan(glm::radians(c.degrees));
        // Two triangles share the edge from corner 0 to corner 2, wound so that their normals
        // point up and toward -x, where the player comes from.
        w.add_body(2, solid(ShapeDesc::mesh({{1.5f, 0, -5}, {1.5f, 0, 5}, {1.5f + run, rise, 5},
                                             {1.5f + run, rise, -5}},
                                            {0, 1, 2, 0, 2, 3}),
                            Vec3(0)));
        CharacterMotor m(w, player_id, player_settings(), Vec3(0, skin, 0));
        float highest = 0.0f;
        m.move(Vec3(0, -0.1f, 0));
        for (int i = 0; i < 100; ++i) {
            m.move(Vec3(0.05f, -0.2f, 0));
            // A steep ramp could lift the capsule and let it slide back, which the final position
            // would hide, so the peak is kept.
            highest = std::max(highest, m.position().y);
        }
        if (c.climbs) {
            EXPECT_GT(m.position().y, 0.5f);
            EXPECT_TRUE(m.is_grounded());
        } else {
            EXPECT_LT(highest, 0.15f);
            EXPECT_LT(m.position().x, 1.5f);
        }
    }
}

TEST_F(CharacterMotorTest, ShovesNothingButItsHitHandlerCan) {
    world.add_body(2, solid(ShapeDesc::box(Vec3(0.5f)), Vec3(2, 0.5f, 0), BodyKind::dynamic));
    for (int i = 0; i < 30; ++i) world.step(0.02f);  // let the box settle
    // Taken after settling, so that the box coming to rest is not counted as a shove.
    Vec3 rest = world.pose(2).position;
    for (int i = 0; i < 60; ++i) {
        motor->move(Vec3(0.05f, -0.1f, 0));
        world.step(0.02f);
    }
    EXPECT_NEAR(glm::distance(world.pose(2).position, rest), 0.0f, 0.01f);
    EXPECT_LT(motor->position().x, 1.0f);
    ASSERT_NE(hit_of(2), nullptr);
    EXPECT_NEAR(hit_of(2)->normal.x, -1.0f, 0.01f);

    // The game's handler pushes what it hits.
    motor->set_hit_callback([&](const ControllerHit& h) {
        // The normal points from the box to the player, so its negative drives the box along +x,
        // away from the player. This handler replaces the fixture's, so hits stops growing.
        if (h.id == 2) world.apply_impulse(2, -h.normal * 3.0f);
    });
    motor->move(Vec3(0.05f, -0.1f, 0));
    for (int i = 0; i < 10; ++i) world.step(0.02f);
    EXPECT_GT(world.pose(2).position.x, rest.x + 0.1f);
}

TEST_F(CharacterMotorTest, CountsAsAColliderForTriggersAndRays) {
    BodyDesc zone = solid(ShapeDesc::box(Vec3(0.5f, 1, 2)), Vec3(3, 1, 0));
    zone.is_trigger = true;
    world.add_body(2, zone);
    int enters = 0, stays = 0, exits = 0;
    for (int i = 0; i < 60; ++i) {
        motor->move(Vec3(0.1f, -0.1f, 0));
        // Contacts come from the world step, so the motor moves first and the step sees its new
        // place.
        world.step(0.02f);
        for (const Contact& c : world.contacts()) {
            // The lower id comes first in a contact, so the zone is id_a and the player id_b.
            if (c.id_a != 2 || c.id_b != player_id) continue;
            enters += c.kind == ContactKind::enter;
            stays += c.kind == ContactKind::stay;
            exits += c.kind == ContactKind::exit;
        }
    }
    EXPECT_GT(motor->position().x, 5.0f) << "a trigger does not block the capsule";
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    EXPECT_GE(stays, 10);  // (1 + 1) m of overlap at 0.1 per step, less the enter step

    CharacterSettings s = player_settings();
    s.layer = 4;
    motor->set_settings(s);
    Vec3 p = motor->position();
    // The layer set on the live motor must reach its body. The ray starts 5 to the left at
    // mid-height and meets the capsule's side at 5 - 0.5 = 4.5.
    auto seen = world.ray_cast(p + Vec3(-5, 1, 0), Vec3(1, 0, 0), 10, 1u << 4);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->id, player_id);
    EXPECT_NEAR(seen->distance, 4.5f, 0.005f);
    EXPECT_FALSE(world.ray_cast(p + Vec3(-5, 1, 0), Vec3(1, 0, 0), 10, 1u << 0));
}

TEST_F(CharacterMotorTest, PushesOutOfABodyThatMovedIntoIt) {
    world.add_body(2, solid(ShapeDesc::box(Vec3(0.5f, 1, 1)), Vec3(5, 1, 0), BodyKind::kinematic));
    motor->move(Vec3(0, -0.1f, 0));
    world.set_pose(2, Vec3(0.8f, 1, 0), Quat(1, 0, 0, 0));  // overlaps the capsule by 0.2
    motor->move(Vec3(0, -0.1f, 0));
    EXPECT_LE(motor->position().x, 0.3f + 1e-3f);
    // Leaves out the player's own body, which fills the very capsule being queried.
    QueryFilter others{all_layers, false, player_id};
    EXPECT_TRUE(world.capsule_penetrations(motor->position() + Vec3(0, 1, 0), 0.5f, 2.0f,
                                           others)
                    .empty());
    EXPECT_TRUE(motor->is_grounded());
}
}  // namespace
