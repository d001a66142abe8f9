// The course holds its racers, on the committed race scene: the walls hold every racer however
// hard it steers and however high its crossing carries it, the end of a stage stops a hero that
// has not finished it, and a racer that still falls below the course comes back to the start of
// its stage within a second, with its mass, and the trace says so.
#include <cmath>

#include "platform/nav/NavMeshAgent.h"
#include "race/RealRace.h"

using namespace kv;

namespace {
// The walls' inner faces stand at x = +-7; a racer's capsule is 0.5 wide on each side.
constexpr float kInsideWalls = 7.0f - 0.5f + 0.01f;
}  // namespace

TEST(RaceCourse, WallsHoldTheHeroSteeringHardInEveryWayItMoves) {
    struct Mode {
        const char* name;
        bool PlayerController::*flag;  // the crossing that carries it, or on foot
    } modes[] = {{"on foot", nullptr},
                 {"on stilts (at height 5)", &PlayerController::isStilts},
                 {"on a LeoDu piece", &PlayerController::isLeoDu},
                 {"on a roof", &PlayerController::isRoof},
                 {"flying", &PlayerController::isFly}};
    for (const Mode& m : modes)
        for (float side : {-1.0f, 1.0f}) {
            SCOPED_TRACE(std::string(m.name) + (side < 0 ? ", left" : ", right"));
            RealRace r;
            r.put_hero(Vec3(5.0f * side, 1.0f, 5.0f));
            r.h.step();
            if (m.flag) r.hero->*m.flag = true;
            r.h.set_stick(side, 0.3f);  // hard to the side, a little forward
            float widest = 0.0f;
            for (int frame = 0; frame < 4 * 60; ++frame) {
                r.h.step();
                widest = std::max(widest, std::abs(r.hero->transform()->position().x));
            }
            EXPECT_LE(widest, kInsideWalls);
            EXPECT_GT(r.hero->transform()->position().y, 0.5f);
            EXPECT_TRUE(r.events("racer_respawned").empty());
        }
}

// The opponents walk on the navigation mesh; sent beyond a wall they stop at it.
TEST(RaceCourse, WallsHoldTheOpponents) {
    RealRace r;
    for (const char* colour : {"blue", "yellow", "green"}) {
        AiPlayer* ai = r.opponent(colour);
        const Vec3 at = ai->transform()->position();
        ai->agent->SetDestination(Vec3(at.x < 0 ? -20.0f : 20.0f, at.y, at.z + 6.0f));
    }
    for (int frame = 0; frame < 3 * 60; ++frame) {
        r.h.step();
        for (const char* colour : {"blue", "yellow", "green"})
            ASSERT_LE(std::abs(r.opponent(colour)->transform()->position().x), kInsideWalls)
                << colour << " at frame " << frame;
    }
}

// Running along the edge past its block, the hero meets the end of its stage and goes no
// further: not into the next stage, and on the last stage not off the end of the course.
TEST(RaceCourse, TheEndOfAStageStopsAHeroThatHasNotFinishedIt) {
    for (int stage : {0, 2}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        RealRace r;
        r.hero->actual_sub_level = stage;
        const float start = r.stage(stage)->transform()->position().z;
        const float end =
            r.h.object("stage" + std::to_string(stage) + "_finish_line")->transform()->position().z;
        r.put_hero(Vec3(-6.4f, 1.0f, start + 5.0f));
        r.h.step();
        r.h.set_stick(0.0f, 1.0f);  // straight ahead, along the wall
        r.h.step_seconds(15.0);  // at speed 7, long enough to run the course twice
        const Vec3 p = r.hero->transform()->position();
        EXPECT_LE(p.z, end);
        EXPECT_GT(p.z, end - 1.0f) << "it got there";
        EXPECT_GT(p.y, 0.5f) << "standing on the course";
        EXPECT_EQ(r.hero->actual_sub_level, stage);
        EXPECT_TRUE(r.hero->gameRun);
        EXPECT_TRUE(r.events("racer_respawned").empty());
    }
}

TEST(RaceCourse, ARacerThatFallsComesBackToTheStartOfItsStageWithItsMass) {
    struct Case {
        const char* racer;
        int stage;
    } cases[] = {{"red", 1}, {"red", 2}, {"blue", 0}, {"green", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.racer) + " in stage " + std::to_string(c.stage));
        RealRace r;
        const bool hero = std::string(c.racer) == "red";
        Transform* racer = hero ? r.hero->transform() : r.opponent(c.racer)->transform();
        const Vec3 lane = racer->position();  // where the race started it
        float& mass = hero ? r.hero->count_dumbles : r.opponent(c.racer)->count_dumbles;
        mass = 6.0f;
        // Full at that mass, an opponent takes nothing within its reach of the stage start.
        if (!hero) r.opponent(c.racer)->max_dumbles = mass;
        const float stage_start = r.stage(c.stage)->transform()->position().z;
        if (hero) {
            r.hero->actual_sub_level = c.stage;
            // In the air beside the course, beyond the wall, where nothing holds it.
            r.put_hero(Vec3(-12.0f, 1.0f, stage_start + 30.0f));
        } else {
            racer->set_position(Vec3(lane.x, -3.0f, lane.z + 20.0f));  // below the course
        }
        bool back = false;
        for (int frame = 0; frame < 60 && !back; ++frame) {
            r.h.step();
            back = racer->position().y > lane.y - 0.5f && std::abs(racer->position().x) < 7.0f;
        }
        ASSERT_TRUE(back) << "not back within a second";
        EXPECT_NEAR(racer->position().x, lane.x, 0.2f) << "in its own lane";
        EXPECT_NEAR(racer->position().z, stage_start + 1.0f, 0.5f);
        EXPECT_FLOAT_EQ(mass, 6.0f);
        const auto told = r.events("racer_respawned");
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0]["racer"], c.racer);
        EXPECT_EQ(told[0]["stage"], c.stage);
        EXPECT_DOUBLE_EQ(told[0]["mass"].get<double>(), 6.0);
        EXPECT_LT(told[0]["from"][1].get<double>(), -2.0);
        r.h.step(30);  // and it stays: on the ground, in the race
        EXPECT_NEAR(racer->position().y, lane.y, 0.1f);
        EXPECT_EQ(r.events("racer_respawned").size(), 1u);
    }
}
