// The menu bot works the race screens through the pointer and typed text alone.
#include <gtest/gtest.h>

#include "autoplay/MenuBot.h"
#include "flow/GameManager.h"
#include "flow/UiManager2.h"
#include "platform/core/Time.h"
#include "platform/scene_io/SceneManager.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
// A race screen worked by a bot of the given seed.
struct Bot {
    SceneHarness h{register_game_types};
    MenuBot bot;
    explicit Bot(uint64_t seed) : bot(seed) {
        // The hook captures this, so a Bot must stay where it was built; the tests keep it as a
        // local. Polling in the input phase lets the bot act on each frame.
        h.loop().add_hook(FramePhase::input, [this](float) { bot.poll(); });
        EXPECT_TRUE(h.load_file("tests/fixtures/flow/RaceScreens.json")) << h.last_error();
    }
    bool active(const std::string& id) {
        GameObject* go = h.object(id);
        return go && go->active_in_hierarchy();
    }
    // Steps until the scene changes or `seconds` pass.
    bool step_until_scene(const std::string& name, double seconds) {
        // Counts 60 steps to a second, so 12.0 allows 720. The scene is checked before each step
        // and once more after the last.
        for (int i = 0; i < int(seconds * 60); ++i) {
            if (SceneManager::active_scene_name() == name) return true;
            h.step();
        }
        return SceneManager::active_scene_name() == name;
    }
};
}  // namespace

TEST(MenuBot, TypesANameOnMostSeedsAndPressesPlay) {
    int named = 0, empty = 0;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        Bot b(seed);
        b.h.step_seconds(3.0);
        EXPECT_FALSE(b.active("btn_play")) << seed;
        // A name left empty ends as "YOU", so that text tells the two outcomes apart. Both counts
        // must end above zero, which means the eight seeds have to include a bot that types and
        // one that doesn't.
        ASSERT_TRUE(GameManager::instance->is_start_play) << seed;
        (GameManager::instance->player_name == "YOU" ? empty : named)++;
    }
    EXPECT_GT(named, 0);
    EXPECT_GT(empty, 0);
}

TEST(MenuBot, PressesNextOnTheWinPanelAndRetryOnTheLosePanel) {
    struct Case {
        bool win;
        int level_after;
    };
    for (const Case& c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.win);
        Bot b(7);
        // Gives the bot time to press Play first, so that the panel comes up in a running race.
        b.h.step_seconds(3.0);
        auto* ui = b.h.get<UiManager2>("race_ui");
        c.win ? ui->show_win_panel() : ui->show_lose_panel();
        EXPECT_TRUE(b.step_until_scene("Loading", 12.0));
        // A first run starts at level 0, so Next leaves 1 and Retry leaves 0; the fallback of -1
        // would expose a missing key.
        EXPECT_EQ(b.h.store().get_int("level_general", -1), c.level_after);
        // The win panel pays every icon before Next is shown.
        if (c.win) {
            EXPECT_EQ(b.h.store().get_int("coin", 0), 20);
        }
    }
}

TEST(MenuBot, LeavesTheLastRacesNameAsItIs) {
    Bot b(2);
    b.h.step_seconds(3.0);
    const std::string name = GameManager::instance->player_name;
    ASSERT_NE(name, "YOU");
    // The manager outlives the scene and carries the name over, while the bot's hook stays on the
    // loop and works the reloaded screens.
    b.h.world().replace_scene("GamePlay");
    ASSERT_TRUE(b.h.load_file("tests/fixtures/flow/RaceScreens.json")) << b.h.last_error();
    b.h.step_seconds(3.0);
    EXPECT_FALSE(b.active("btn_play"));
    EXPECT_EQ(GameManager::instance->player_name, name);
}
