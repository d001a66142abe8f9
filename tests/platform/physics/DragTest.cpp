// A body's drag slows it as the engine means it, step by step: v <- v / (1 + drag * dt). A drag
// above 1 (the pusher blocks' 2) still lets a shoved body glide.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsWorld.h"

using namespace kv;

TEST(Drag, EachStepDividesTheVelocityByOnePlusDragTimesTheStep) {
    struct Case {
        float drag, dt;
    };
    for (const Case& c : {Case{2.0f, 0.02f}, Case{0.5f, 0.02f}, Case{2.0f, 1.0f / 60.0f},
                          Case{8.0f, 0.02f}, Case{0.0f, 0.02f}}) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << " dt " << c.dt);
        PhysicsWorld world;
        BodyDesc d;
        d.shape = ShapeDesc::box(Vec3(0.5f));
        d.kind = BodyKind::dynamic;
        d.use_gravity = false;
        d.linear_damping = c.drag;
        ASSERT_TRUE(world.add_body(1, d));
        world.set_linear_velocity(1, Vec3(0, 0, 4));
        float expected = 4.0f, travelled = 0.0f;
        for (int step = 0; step < 25; ++step) {
            world.step(c.dt);
            expected /= 1.0f + c.drag * c.dt;
            travelled += expected * c.dt;
        }
        EXPECT_NEAR(world.linear_velocity(1).z, expected, 0.01f * 4.0f);
        EXPECT_NEAR(world.pose(1).position.z, travelled, 0.02f);
        if (c.drag == 2.0f) {
            EXPECT_GT(world.pose(1).position.z, 0.5f) << "the drag wiped the shove";
        }
    }
}
