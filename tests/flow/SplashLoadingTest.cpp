// The splash and loading scenes: start counting, the fixed waits, and where loading goes.
#include <gtest/gtest.h>

#include "flow/FlowTestSupport.h"
#include "flow/GameManager.h"
#include "flow/LoadingControl.h"
#include "flow/SplashControl.h"
#include "platform/core/Time.h"
#include "platform/scene_io/SceneManager.h"
#include "race/RegisterGameTypes.h"

using namespace kv;

namespace {
const char* kSplash = R"({"objects": [
    {"id": "gm", "components": [{"type": "GameManager"}]},
    {"id": "splash", "components": [{"type": "SplashControl"}]}]})";
const char* kLoading = R"({"objects": [
    {"id": "gm", "components": [{"type": "GameManager"}]},
    {"id": "loading", "components": [{"type": "LoadingControl"}]}]})";

// Steps until the active scene changes (at most `seconds`); returns the new scene's name.
std::string step_until_switch(SceneHarness& h, double seconds) {
    const std::string before = SceneManager::active_scene_name();
    // Seconds become frames at 60 a second, so 1.0 allows 60 steps. The name is checked before
    // each step, which stops the loop on the frame of the switch. On a timeout the old name is
    // returned, and the caller's comparison fails.
    for (int i = 0; i < int(seconds * 60) && SceneManager::active_scene_name() == before; ++i)
        h.step();
    return SceneManager::active_scene_name();
}

struct BuildList : ::testing::Test {
    // The build list is static state shared by the whole test program. TearDown runs even after a
    // failed ASSERT, so a shortened list cannot leak into later tests.
    void TearDown() override { SceneManager::load_build_list(); }
};
}  // namespace

TEST(Loading, SceneChoiceByTypeAndLevel) {
    struct Case {
        TYPE_LOADING type;
        int level_general;
        const char* scene;
    };
    // In the game rows, levels 2 and 5 leave remainder 2 when divided by 3 and give the bonus
    // scene, while 0, 1 and 3 do not. The level has no effect on the shop rows, and a type outside
    // the two tested, here 7, also falls to the shop.
    const Case cases[] = {{TYPE_LOADING::GAME_PLAY, 0, "GamePlay"},
                          {TYPE_LOADING::GAME_PLAY, 1, "GamePlay"},
                          {TYPE_LOADING::GAME_PLAY, 2, "LevelBonus"},
                          {TYPE_LOADING::GAME_PLAY, 3, "GamePlay"},
                          {TYPE_LOADING::GAME_PLAY, 5, "LevelBonus"},
                          {TYPE_LOADING::SHOP, 0, "Shop"},
                          {TYPE_LOADING::SHOP, 2, "Shop"},
                          {TYPE_LOADING(7), 1, "Shop"}};
    for (const Case& c : cases)
        EXPECT_EQ(LoadingControl::target_scene(c.type, c.level_general), c.scene)
            << int(c.type) << " " << c.level_general;
}

TEST(Loading, WaitsTwoSecondsThenLoadsTheTargetInTheBackground) {
    for (auto [level, scene] : {std::pair{0, "GamePlay"}, {2, "LevelBonus"}}) {
        SceneHarness h(register_game_types);
        // The stored values are written before the scene loads, so they are in place when its
        // components come up.
        h.store().set_int("firsttime_genaral", 0);
        h.store().set_int("level_general", level);
        // This is a static member that keeps its value from one test to the next, so each loading
        // test sets it before its scene starts.
        LoadingControl::currentTypeLoading = TYPE_LOADING::GAME_PLAY;
        ASSERT_TRUE(h.load_text(kLoading)) << h.last_error();
        const std::string here = SceneManager::active_scene_name();
        h.step_seconds(1.95);
        EXPECT_EQ(SceneManager::active_scene_name(), here);
        // The extra second is an upper limit that leaves room for the background load after the
        // two-second wait ends.
        EXPECT_EQ(step_until_switch(h, 1.0), scene);
        EXPECT_GE(Time::time(), 2.0);
    }
}

TEST(Loading, NothingWrittenSinceTheStartGoesToTheShop) {
    SceneHarness h(register_game_types);
    LoadingControl::currentTypeLoading = TYPE_LOADING::SHOP;  // its value at app start
    ASSERT_TRUE(h.load_text(kLoading)) << h.last_error();
    EXPECT_EQ(step_until_switch(h, 3.0), "Shop");
}

TEST_F(BuildList, AMissingTargetSceneStaysAndLogsOnce) {
    SceneHarness h(register_game_types);
    // GamePlay is left out, which is the scene that the default level leads to.
    SceneManager::set_build_list({"Splash", "Loading", "LevelBonus", "Shop"});
    LoadingControl::currentTypeLoading = TYPE_LOADING::GAME_PLAY;
    ASSERT_TRUE(h.load_text(kLoading)) << h.last_error();
    // The active scene gets a known name here, so that staying put can be checked by that name.
    // The log collector starts after both loads and counts just what the wait reports.
    h.world().replace_scene("Loading");
    ASSERT_TRUE(h.load_text(kLoading)) << h.last_error();
    LogLines log;
    // Four seconds run well past the two-second wait, so an attempt repeated on later frames would
    // add more error lines.
    h.step_seconds(4.0);
    EXPECT_EQ(SceneManager::active_scene_name(), "Loading");
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("'GamePlay'"), std::string::npos) << log.errors[0];
}

TEST(Splash, CountsStartsAndLeavesForLoadingAfterSixSeconds) {
    SceneHarness h(register_game_types);
    // Starting from SHOP makes the splash's own change to GAME_PLAY visible at the end of the
    // wait.
    LoadingControl::currentTypeLoading = TYPE_LOADING::SHOP;
    ASSERT_TRUE(h.load_text(kSplash)) << h.last_error();
    h.step();
    EXPECT_EQ(h.store().get_int("CountOpenAds", 0), 1);
    EXPECT_FALSE(h.get<SplashControl>("splash")->ShowedOpenAppAds);  // never on a first start
    const std::string here = SceneManager::active_scene_name();
    // With the step above this reaches about 5.92 s, just short of six. The 0.3 s allowed next is
    // 18 frames, up to about 6.22 s, so the switch is pinned to a narrow window.
    h.step_seconds(5.9);
    EXPECT_EQ(SceneManager::active_scene_name(), here);
    EXPECT_EQ(step_until_switch(h, 0.3), "Loading");
    EXPECT_EQ(LoadingControl::currentTypeLoading, TYPE_LOADING::GAME_PLAY);

    // The next start of the app counts 2.
    h.world().replace_scene("Splash");
    // The harness is kept, and its store with it, so the count goes on from 1.
    ASSERT_TRUE(h.load_text(kSplash)) << h.last_error();
    h.step();
    EXPECT_EQ(h.store().get_int("CountOpenAds", 0), 2);
}

TEST(StoredLevel, NegativeOrHugeValuesPlayASoundLevelAndStayStored) {
    struct Case {
        int stored, played;
    };
    // A negative level is raised to 0, a huge one is lowered to kMaxLevel, and 41 passes through
    // unchanged.
    for (const Case& c : {Case{-5, 0}, Case{2147483647, GameManager::kMaxLevel}, Case{41, 41}}) {
        SceneHarness h(register_game_types);
        h.store().set_int("firsttime_genaral", 0);
        h.store().set_int("level_general", c.stored);
        ASSERT_TRUE(h.load_text(kLoading)) << h.last_error();
        LogLines log;
        EXPECT_EQ(GameManager::instance->getlevel(), c.played);
        EXPECT_EQ(GameManager::read_level(), c.played);
        // The two reads above together log one line for a corrected value, and none for a value in
        // range.
        EXPECT_EQ(log.errors.size(), c.stored == c.played ? 0u : 1u) << c.stored;
        // Reading corrects the level that is played but does not write it back to the store.
        EXPECT_EQ(h.store().get_int("level_general", 0), c.stored);
    }
}
