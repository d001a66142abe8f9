/*
 * Exercises how the game manager fills, keeps and resets the stored progress, reading the
 * harness's key-value store to see what was really written. Every test has its own harness. Keys
 * that stand for an earlier run have to be stored before the scene is loaded, because the defaults
 * are written during the load, with no step needed. Most tests load a scene holding just the
 * manager; the debug key test loads Splash instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "flow/GameManager.h"
#include "platform/input/Input.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/Prefs.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
const char* kManager =
    R"({"objects": [{"id": "gm", "name": "GameManager", "components": [{"type": "GameManager"}]}]})";

std::vector<std::string> sorted_keys(KeyValueStore& s) {
    auto k = s.keys();
    std::sort(k.begin(), k.end());
    return k;
}
}  // namespace

TEST(GameManager, FirstRunWritesExactlyTheElevenDefaults) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(kManager)) << h.last_error();
    // The keys stand in sorted order because their names are compared with sorted_keys as one
    // list, so an extra key fails the test as a missing one does.
    const std::vector<std::pair<std::string, int>> expected = {
        {"activSkin", 0},     {"coin", 0},  {"count", 1}, {"firsttime_genaral", 0},
        {"level_general", 0}, {"skin0", 1}, {"skin1", 0}, {"skin2", 0},
        {"skin3", 0},         {"skin4", 0}, {"skin5", 0}};
    std::vector<std::string> names;
    for (auto& [k, v] : expected) {
        names.push_back(k);
        EXPECT_EQ(h.store().get_int(k, -99), v) << k;
    }
    EXPECT_EQ(sorted_keys(h.store()), names);
    // Keys outside the first-run set read their own defaults.
    EXPECT_EQ(h.store().get_int("UnlockedPlayer0", 1), 1);
    EXPECT_EQ(h.store().get_int("UnlockedPet3", 0), 0);
}

TEST(GameManager, LaterStartsLeaveProgressAsItWas) {
    SceneHarness h(register_game_types);
    // The presence of this key marks a finished first run, not its value: a first run stores 0
    // here too.
    h.store().set_int("firsttime_genaral", 0);
    h.store().set_int("level_general", 7);
    h.store().set_int("coin", 123);
    ASSERT_TRUE(h.load_text(kManager)) << h.last_error();
    EXPECT_EQ(GameManager::instance->getlevel(), 7);
    EXPECT_EQ(GameManager::instance->getcoin(), 123);
    EXPECT_FALSE(h.store().has_key("skin0"));
}

TEST(GameManager, ADuplicateDestroysItselfAndTheFirstKeepsItsState) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(kManager)) << h.last_error();
    Ref<GameManager> first = GameManager::instance;
    first->player_name = "Ann";
    first->is_start_play = true;
    h.world().replace_scene("Again");
    ASSERT_TRUE(h.load_text(kManager)) << h.last_error();
    h.step();
    EXPECT_EQ(GameManager::instance, first);
    EXPECT_EQ(GameObject::find_objects_of_type<GameManager>().size(), 1u);
    EXPECT_EQ(first->player_name, "Ann");
    EXPECT_TRUE(first->is_start_play);
}

TEST(GameManager, ResetAllRewritesDefaultsOnTheNextCreation) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(kManager)) << h.last_error();
    GameManager::instance->setLevel(5);
    GameManager::instance->setcoin(40);
    h.store().set_int("IndexPlayer", 2);
    // Removing the marker makes the direct call below count as a first run again, so level 5 and
    // coin 40 go back to 0.
    Prefs::delete_key("firsttime_genaral");
    GameManager::instance->onstartfirsttime();
    EXPECT_EQ(GameManager::instance->getlevel(), 0);
    EXPECT_EQ(GameManager::instance->getcoin(), 0);
    EXPECT_EQ(h.store().get_int("IndexPlayer", 0), 2);  // outside the first-run set
}

TEST(GameManager, DebugKeyAddsExactlyOneLevelPerPress) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_scene("Splash")) << h.last_error();
    h.step();
    for (int press = 1; press <= 3; ++press) {
        h.press_key(int(Key::n));
        // Two frames per press: a key counted on both would give 2 after the first press.
        h.step(2);
        EXPECT_EQ(h.store().get_int("level_general", -1), press);
    }
    h.step(5);
    EXPECT_EQ(h.store().get_int("level_general", -1), 3);
}
