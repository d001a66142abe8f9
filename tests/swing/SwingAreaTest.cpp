// The pendulum: set-up over the swung character, the speed and angle steps, the turn back at
// +/-angle, and a second showing.
#include <gtest/gtest.h>

#include <cmath>

#include "SwingFixture.h"
#include "platform/core/Time.h"
#include "support/ErrorLines.h"

using namespace kv;

namespace {
constexpr float kDt = 1.0f / 60.0f;

Vec3 on_circle(const Vec3& pivot, float radius, float degrees) {
    const float t = glm::radians(degrees);
    return pivot + radius * Vec3(0.0f, -std::cos(t), -std::sin(t));
}

// The hero stands, so only the test shows its area.
SwingOptions standing() {
    SwingOptions o;
    o.hero_grounded = true;
    return o;
}

void expect_near(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(SwingArea, ShowingPutsThePivotAboveTheCharacterAndTakesTheFirstTinyStep) {
    SwingScene s(standing());
    s.h.step(2);
    GameObject* hero = s.h.object("hero");
    hero->transform()->set_position(Vec3(2.0f, 3.0f, -4.0f));
    s.area_hero()->set_active(true);  // the first step runs at once, with this frame's time
    SwingArea* a = s.pendulum("area_hero");
    const float dt = Time::delta_time();
    ASSERT_GT(dt, 0.0f);
    expect_near(a->transform()->position(), Vec3(2.0f, 8.0f, -4.0f));
    EXPECT_FLOAT_EQ(a->bobMoveSpeed, -60.0f * dt);
    EXPECT_FLOAT_EQ(a->moveAngle, -60.0f * dt * dt);
    // Forward along the course and up, from the character's own position.
    expect_near(a->bob->position(), on_circle(Vec3(2, 8, -4), 5.0f, a->moveAngle));
    EXPECT_GT(a->bob->position().z, -4.0f);
    EXPECT_EQ(a->player.get(), hero);
}

TEST(SwingArea, SpeedClosesTheFrameTimesShareOfTheGapAndALongFrameReachesTheTarget) {
    struct Case {
        float dt;
        float speed;
    };
    // Below 1 s the speed from rest is -maxSpeed * dt; at 1 s or more it is the target at once.
    for (const Case& c :
         {Case{0.01f, -0.6f}, Case{0.5f, -30.0f}, Case{1.0f, -60.0f}, Case{2.5f, -60.0f}}) {
        SCOPED_TRACE(c.dt);
        SwingScene s(standing());
        s.h.step(2);
        s.area_hero()->set_active(true);
        SwingArea* a = s.pendulum("area_hero");
        a->angle = 180.0f;  // no turn within these steps
        a->makeSwingCalculations();
        a->step_bob(c.dt);
        EXPECT_FLOAT_EQ(a->bobMoveSpeed, c.speed);
        EXPECT_FLOAT_EQ(a->moveAngle, c.speed * c.dt);
    }
}

TEST(SwingArea, TheBobTurnsBackAtTheAngleEitherSideOfStraightDown) {
    SwingScene s(standing());
    s.h.step(2);
    s.area_hero()->set_active(true);
    SwingArea* a = s.pendulum("area_hero");
    const Vec3 pivot = a->transform()->position();
    float lowest = 0.0f, highest = 0.0f;
    bool stopped_forward = false, stopped_back = false;
    int turns = 0;
    float last_dir = a->speedDirection;
    for (int i = 0; i < 60 * 12; ++i) {
        s.h.step();
        lowest = std::min(lowest, a->moveAngle);
        highest = std::max(highest, a->moveAngle);
        if (a->speedDirection != last_dir) {
            ++turns;
            // At a turn the bob stands still at the turning point itself.
            EXPECT_FLOAT_EQ(std::abs(a->moveAngle), 45.0f);
            EXPECT_FLOAT_EQ(a->bobMoveSpeed, 0.0f);
            (a->moveAngle < 0 ? stopped_forward : stopped_back) = true;
            last_dir = a->speedDirection;
        }
        expect_near(a->bob->position(), on_circle(pivot, 5.0f, a->moveAngle));
    }
    EXPECT_FLOAT_EQ(lowest, -45.0f);
    EXPECT_FLOAT_EQ(highest, 45.0f);
    EXPECT_TRUE(stopped_forward);
    EXPECT_TRUE(stopped_back);
    EXPECT_GE(turns, 3);  // back and forth, not once round the circle
    // Never past the far turn: at most radius * sin(45) ahead of the pivot.
    EXPECT_LE(a->bob->position().z, pivot.z + 5.0f * std::sin(glm::radians(45.0f)) + 1e-4f);
}

TEST(SwingArea, HidingStopsTheBobAndShowingAgainRestartsFromRestOverTheNewPosition) {
    SwingScene s(standing());
    s.h.step(2);
    s.area_hero()->set_active(true);
    SwingArea* a = s.pendulum("area_hero");
    s.h.step(30);
    s.area_hero()->set_active(false);
    const Vec3 stopped = a->bob->position();
    s.h.step(10);
    expect_near(a->bob->position(), stopped);
    EXPECT_EQ(a->routine_count(), 0);

    s.h.object("hero")->transform()->set_position(Vec3(-1.0f, 2.0f, 6.0f));
    s.area_hero()->set_active(true);
    const float dt = Time::delta_time();
    expect_near(a->transform()->position(), Vec3(-1.0f, 7.0f, 6.0f));
    EXPECT_FLOAT_EQ(a->bobMoveSpeed, -60.0f * dt);
    EXPECT_FLOAT_EQ(a->moveAngle, -60.0f * dt * dt);
    EXPECT_FLOAT_EQ(a->speedDirection, -1.0f);
}

TEST(SwingArea, WithoutItsCharacterOrBobTheAreaSaysSoOnceAndStaysStill) {
    {
        SwingScene s;
        s.h.step(2);
        ErrorLines errors;
        s.h.object("enemy")->set_name("Someone");
        s.area_enemy()->set_active(true);
        s.h.step(5);
        EXPECT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(s.pendulum("area_enemy")->routine_count(), 0);
    }
    {
        SwingOptions o;
        o.bobs = false;
        SwingScene s(o);
        ErrorLines errors;
        s.h.step(2);
        errors.lines.clear();  // the swing behaviours' own line about the missing bob
        s.area_hero()->set_active(true);
        s.h.step(5);
        EXPECT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(s.pendulum("area_hero")->routine_count(), 0);
    }
}
