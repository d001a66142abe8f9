// The opponents' pace on the real race scene, in game time: a bot that keeps moving still wins,
// but the best of the opponents, racing alone, is not far behind it.
#include <gtest/gtest.h>

#include "support/RaceRun.h"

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
