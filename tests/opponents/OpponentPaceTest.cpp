// The opponents on the real race scene: their pace, in game time (a bot that keeps moving still
// wins, but the best of the opponents, racing alone, is not far behind it), and their balls.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "race/BoxPush.h"
#include "race/RealRace.h"
#include "race/SubLevelDetails.h"
#include "support/RaceRun.h"

using namespace kv;

TEST(OpponentPace, TheBotWinsAndTheBestOpponentFinishesWithinAFewTenthsOfItsTime) {
    const struct {
        int level;  // stored, 0-based
        uint64_t seed;
    } cases[] = {{0, 1}, {6, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level + 1 << " seed " << c.seed);
        const race_run::Result bot = race_run::run(c.level, c.seed, true);
        ASSERT_TRUE(bot.raced);
        EXPECT_EQ(bot.winner, "red") << "after " << bot.race_seconds << " s";
        const race_run::Result alone = race_run::run(c.level, c.seed, false);
        ASSERT_TRUE(alone.raced);
        ASSERT_NE(alone.winner, "nobody") << "no opponent finished in " << alone.race_seconds;
        EXPECT_NE(alone.winner, "red");
        EXPECT_LE(alone.race_seconds, 1.4 * bot.race_seconds)
            << "the bot took " << bot.race_seconds << " s";
        EXPECT_GT(alone.race_seconds, bot.race_seconds) << "then the bot could not win";
    }
}

// On the committed course the balls start kinematic, like the opponents' own bodies, and two
// kinematic bodies report no contact: an opponent at its ball must still let it loose, so that
// its body shoves the ball along, or every trip would start again from where the ball first
// stood.
TEST(OpponentOnTheCourse, AtItsBallItLetsTheBallLooseAndCarriesItAlong) {
    RealRace r(4);  // level 5: push, swim, then a ball stage
    SubLevelDetails* st = r.stage(2);
    ASSERT_EQ(st->indexGround, ConstaneGame::IS_PUSH_BALL);
    GameObject* ball = st->blue_push_ball.get();
    ASSERT_NE(ball, nullptr);
    Rigidbody* body = ball->get_component<Rigidbody>();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(body->is_kinematic());
    const Vec3 from = ball->transform()->position();

    AiPlayer* ai = r.opponent("blue");
    ai->actual_sub_level = 2;
    ai->transform()->set_position(Vec3(from.x, ai->transform()->position().y, from.z - ai->speedAI));
    ai->agent->reset_path();
    ai->count_dumbles = 12;
    ai->is_going_push = false;
    ai->is_pushing = true;
    r.h.step(60);

    EXPECT_EQ(ai->RigidBall.get(), body) << "it took the ball it stands at";
    EXPECT_FALSE(body->is_kinematic()) << "let loose while it has mass";
    EXPECT_GT(ai->count_dumbles, 0.0f);
    // A second of driving moves the opponent 12 (0.2 a frame); the ball keeps ahead of it.
    EXPECT_GT(ball->transform()->position().z, ai->transform()->position().z)
        << "carried along, not walked through";
    EXPECT_LT(std::abs(ball->transform()->position().x - from.x), 2.0f) << "and kept in its lane";
}

// The walk of a tour never goes on to its last slot, so an opponent sets out for its ball one
// dumbbell short of its capacity. At a drain of 2 or 3 that mass must carry the ball through the
// committed course's ball run in one go: at 3, a ball run as long as the pushers' left it 3 short
// and sent it on a whole second tour.
TEST(OpponentOnTheCourse, OneDumbbellShortOfItsCapacityItDrivesItsBallThroughInOneGo) {
    for (const float drain : {2.0f, 3.0f}) {
        SCOPED_TRACE(testing::Message() << "drain " << drain);
        RealRace r(4);  // level 5: push, swim, then a ball stage
        SubLevelDetails* st = r.stage(2);
        ASSERT_EQ(st->indexGround, ConstaneGame::IS_PUSH_BALL);
        AiPlayer* ai = r.opponent("blue");
        const Vec3 from = st->blue_push_ball->transform()->position();
        const float end = st->blue_push_ball->get_component<BoxPush>()->max_dist;
        ai->actual_sub_level = 2;
        ai->transform()->set_position(
            Vec3(from.x, ai->transform()->position().y, from.z - ai->speedAI));
        ai->agent->reset_path();
        ai->speed_decrease_push = drain;
        ai->count_dumbles = ai->max_dumbles - 1.0f;
        ai->is_going_push = false;
        ai->is_pushing = true;
        for (int f = 0; f < 10 * 60 && ai->is_pushing && ai->actual_sub_level == 2; ++f) r.h.step();
        EXPECT_EQ(ai->actual_sub_level, 3)
            << "it went back to collecting at z " << ai->transform()->position().z << " of " << end;
    }
}
