// While the hero leans on its own block, it keeps to the block's face unless the player clearly
// steers away: on the committed race scene, over real frames, a stick a little off straight
// ahead drives the block to its end with the hero behind it, eased onto its centre line, and a
// stick well to the side takes the hero off it.
#include <cmath>

#include "platform/input/Input.h"
#include "platform/render/CameraComponent.h"
#include "platform/ui/UiSystem.h"
#include "race/BoxPush.h"
#include "race/RealRace.h"

using namespace kv;

namespace {
Vec2 stick_at(float degrees_right) {
    const float a = glm::radians(degrees_right);
    return Vec2(std::sin(a), std::cos(a));
}

struct Leaning {
    RealRace r;
    Transform* block = nullptr;

    // The hero, with a full load, just behind its block (or its ball, on a ball stage of the
    // level) and `offset` to the side of its centre.
    explicit Leaning(float offset, int level = 0, int stage = 0, bool ball = false) : r(level) {
        SubLevelDetails* s = r.stage(stage);
        GameObject* red = ball ? s->red_push_ball.get() : s->red_push.get();
        EXPECT_TRUE(red);
        block = red->transform();
        r.hero->actual_sub_level = stage;
        r.hero->count_dumbles = r.hero->max_dumbles;
        const Vec3 b = block->position();
        r.put_hero(Vec3(b.x + offset, 1.0f, b.z - 1.8f));
        r.h.step();
    }
    float off_centre() const { return r.hero->transform()->position().x - block->position().x; }
};

// Where the camera shows a box of unit size under this transform, in screen pixels.
UiBox on_screen(Transform* t) {
    UiBox box{Vec2(1e9f), Vec2(-1e9f)};
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                const Vec3 p = Camera::main()->world_to_screen_point(
                    Vec3(t->local_to_world() * Vec4(x, y, z, 1.0f)));
                box.min = glm::min(box.min, Vec2(p.x, p.y));
                box.max = glm::max(box.max, Vec2(p.x, p.y));
            }
    return box;
}
}  // namespace

// The hero's name and mass bar go with it, but never over the block it drives, whatever its
// size (its mass) and wherever the camera has settled.
TEST(PushHold, TheHerosNameAndMassBarLeaveItsBlockInView) {
    for (float mass : {3.0f, 10.0f}) {
        SCOPED_TRACE("mass " + std::to_string(mass));
        Input::state().screen = Vec2(540, 960);
        Leaning l(0.0f);
        l.r.hero->count_dumbles = mass;
        l.r.h.set_stick(0.0f, 1.0f);
        for (int check = 0; check < 4; ++check) {
            l.r.h.step_seconds(0.5);
            ASSERT_TRUE(l.r.hero->ispushing);
            const UiBox block = on_screen(l.block);
            for (const char* id : {"player_name", "mass_bar"}) {
                const UiBox tag = UiSystem::screen_rect(l.r.h.object(id));
                EXPECT_TRUE(tag.intersect(block).empty())
                    << id << " covers the block at " << (check + 1) * 0.5 << " s";
                const UiBox screen{Vec2(0.0f), Vec2(540.0f, 960.0f)};
                EXPECT_TRUE(screen.contains(tag.center())) << id;
            }
        }
    }
}

TEST(PushHold, ALittleOffStraightTheHeroKeepsToItsBlocksFace) {
    struct Case {
        float degrees;  // the stick, right of straight ahead
        float offset;  // where the hero meets the block, right of its centre
    } cases[] = {{15, 0.6f}, {-20, -0.6f}, {25, -0.7f}, {-10, 0.8f}, {0, 0.7f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + " degrees, met " + std::to_string(c.offset) +
                     " off centre");
        Leaning l(c.offset);
        const float start_z = l.block->position().z;
        const Vec2 s = stick_at(c.degrees);
        l.r.h.set_stick(s.x, s.y);
        float widest = 0.0f;
        for (int frame = 0; frame < 3 * 60; ++frame) {
            l.r.h.step();
            widest = std::max(widest, std::abs(l.off_centre()));
        }
        EXPECT_LE(widest, std::abs(c.offset) + 0.05f) << "it never slides outward";
        EXPECT_LT(std::abs(l.off_centre()), 0.1f) << "eased onto the centre line";
        EXPECT_TRUE(l.r.hero->ispushing);
        EXPECT_GT(l.block->position().z - start_z, 15.0f) << "the block went on at its speed";
    }
}

// A ball met off its centre would roll aside from under a sliding hero; held to its face, the
// hero drives it on along its lane.
TEST(PushHold, OnABallStageTheHeroKeepsBehindItsBall) {
    for (float degrees : {15.0f, -20.0f}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        Leaning l(degrees > 0 ? 0.5f : -0.5f, 4, 2, true);  // level 5's last stage: balls
        ASSERT_EQ(l.r.stage(2)->indexGround, ConstaneGame::IS_PUSH_BALL);
        const float start_z = l.block->position().z;
        l.r.h.set_stick(0.0f, 1.0f);  // pushing straight, then the thumb drifts aside
        l.r.h.step_seconds(0.3);
        ASSERT_TRUE(l.r.hero->ispushing);
        const Vec2 s = stick_at(degrees);
        l.r.h.set_stick(s.x, s.y);
        l.r.h.step_seconds(3.0);
        EXPECT_LT(std::abs(l.off_centre()), 0.1f);
        EXPECT_TRUE(l.r.hero->ispushing);
        EXPECT_GT(l.block->position().z - start_z, 15.0f);
    }
}

TEST(PushHold, SteeringClearlyAwayTakesTheHeroOffItsBlock) {
    for (float degrees : {65.0f, -70.0f, 80.0f}) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees");
        Leaning l(0.0f);
        const Vec2 s = stick_at(degrees);
        l.r.h.set_stick(s.x, s.y);
        l.r.h.step_seconds(1.5);
        EXPECT_GT(std::abs(l.off_centre()), 1.5f);
        EXPECT_EQ(l.off_centre() > 0, degrees > 0) << "toward the side it steers";
        EXPECT_FALSE(l.r.hero->ispushing);
    }
}
