// The rules the hero and the opponents share.
#include <gtest/gtest.h>

#include <cmath>

#include "race/ConstaneGame.h"
#include "race/RacingRules.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
using C = ConstaneGame;
namespace R = RacingRules;
}  // namespace

TEST(RacingRules, EachKindHasItsPoseAndAnUnknownCodeNone) {
    // The block and the ball share one pose, so the kind cannot be worked back from the pose name.
    const struct {
        int kind;
        const char* pose;
    } cases[] = {
        {C::IS_PUSH, "push"},     {C::IS_PUSH_BALL, "push"}, {C::IS_SWIM, "swimming"},
        {C::IS_SKATES, "Skates"}, {C::IS_LEO_DU, "LeoDu"},   {C::IS_STILTS, "Stilts"},
        {C::IS_FLY, "Fly"},       {C::IS_BO, "Bo"},          {C::IS_RUSH, "Rush"},
        {C::IS_ROOF, "Roof"},
    };
    for (const auto& c : cases) {
        ASSERT_NE(R::pose_for_kind(c.kind), nullptr) << c.kind;
        EXPECT_STREQ(R::pose_for_kind(c.kind), c.pose) << c.kind;
    }
    // A code outside the known kinds gives a null pointer, not an empty name, so a caller must
    // test the result before using it as a string.
    EXPECT_EQ(R::pose_for_kind(10), nullptr);
    EXPECT_EQ(R::pose_for_kind(-1), nullptr);
}

TEST(RacingRules, PropsFollowTheState) {
    // None of these states may show a prop. The flags depend on the state name passed in, so
    // moving from Skates to run clears the skates.
    for (const char* state : {"idle", "run", "push", "swimming", "LeoDu", "win"}) {
        const R::Props p = R::props_for(state);
        EXPECT_FALSE(p.skates || p.stilts || p.roof) << state;
    }
    EXPECT_TRUE(R::props_for("Skates").skates);
    EXPECT_FALSE(R::props_for("Skates").stilts);
    EXPECT_TRUE(R::props_for("Stilts").stilts);
    EXPECT_FALSE(R::props_for("Stilts").skates);
    EXPECT_TRUE(R::props_for("Roof").roof);
}

// The mass shown three ways, at a capacity of 10 (and 14 for the scale's bend).
TEST(RacingRules, TheMassIsShownAsScaleShapeAndBar) {
    SceneHarness h(register_game_types);  // the tuning comes from the game's data
    // The scale is 7 times mass over capacity, but at least 5.5: 9.5 of 10 gives 6.65, 3 of 10
    // would give 2.1 and is raised, and 11 of 14 lands exactly on 5.5. The shape is 100 less 10
    // for each unit begun, so 2.3 counts as 3 and gives 70. Above capacity nothing is capped: 10.5
    // of 10 fills the bar to 1.05 and takes the shape to -10.
    const struct {
        float mass, capacity, scale, shape, fill;
    } cases[] = {
        {0.0f, 10, 5.5f, 100, 0.0f},  {3.0f, 10, 5.5f, 70, 0.3f},  {2.3f, 10, 5.5f, 70, 0.23f},
        {9.5f, 10, 6.65f, 0, 0.95f},  {10.0f, 10, 7.0f, 0, 1.0f},  {10.5f, 10, 7.35f, -10, 1.05f},
        {11.0f, 14, 5.5f, -10, 11.0f / 14},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " of " << c.capacity);
        EXPECT_NEAR(R::model_scale(c.mass, c.capacity), c.scale, 1e-5f);
        EXPECT_FLOAT_EQ(R::mass_shape_weight(c.mass), c.shape);
        EXPECT_NEAR(R::bar_fill(c.mass, c.capacity), c.fill, 1e-6f);
    }
    // A pick-up takes one step of 10 off the current weight; it does not work the weight out again
    // from the mass.
    EXPECT_FLOAT_EQ(R::shape_after_pick_up(37.0f), 27.0f) << "from wherever it stands";
}

TEST(RacingRules, DrainsCarrySpeedAndCompletion) {
    SceneHarness h(register_game_types);
    // The mass is changed in place by time times rate: 3 - 0.5 * 2 = 2, and the half drain then
    // takes 0.5 * 2 / 2 = 0.5.
    float m = 3.0f;
    R::drain(m, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(m, 2.0f);
    R::half_drain(m, 0.5f, 2.0f);
    EXPECT_FLOAT_EQ(m, 1.5f);
    m = 0.1f;
    // The subtraction is not cut off at 0: 0.1 - 1 * 4 / 2 = -1.9. Code that reads the mass after
    // a half drain must therefore cope with a negative value for one call.
    R::half_drain(m, 1.0f, 4.0f);
    EXPECT_FLOAT_EQ(m, -1.9f) << "a half drain may end just below 0";
    R::half_drain(m, 1.0f, 4.0f);
    EXPECT_FLOAT_EQ(m, 0.0f) << "and the next one sets it to 0";
    m = 0.0f;
    R::half_drain(m, 1.0f, 4.0f);
    EXPECT_FLOAT_EQ(m, 0.0f);

    // The speed equals the mass, held between 4 and 20, so an empty racer still moves.
    EXPECT_FLOAT_EQ(R::carry_speed(0.0f), 4.0f);
    EXPECT_FLOAT_EQ(R::carry_speed(7.5f), 7.5f);
    EXPECT_FLOAT_EQ(R::carry_speed(25.0f), 20.0f);

    // An opponent needs a fixed three stages, while the hero needs as many as the level holds:
    // three of four is not enough.
    EXPECT_FALSE(R::opponent_finished(2));
    EXPECT_TRUE(R::opponent_finished(3)) << "whatever the number of stages the level holds";
    EXPECT_FALSE(R::hero_finished(3, 4));
    EXPECT_TRUE(R::hero_finished(4, 4));
}
