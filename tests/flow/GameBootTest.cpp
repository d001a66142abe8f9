#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/GameManager.h"
#include "flow/SoundManager.h"
#include "platform/core/Settings.h"
#include "platform/scene_io/SceneManager.h"
#include "race/RegisterGameTypes.h"
#include "services/GoogleAdsController.h"
#include "support/SceneHarness.h"

using namespace kv;

// A test that opens a scene by name gets the game a player gets: the splash's long-lived objects
// come along into every later scene (the bonus level has no sound manager of its own, so without
// them it would play silent), and the assets' settings are in place.
TEST(GameBoot, EveryLaterSceneHasTheSplashsLongLivedObjectsAndTheAssetsSettings) {
    const std::vector<std::string> scenes = {"Loading", "GamePlay", "LevelBonus", "Shop",
                                             "GamePlaySwing"};
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        SceneHarness h(register_game_types);
        ASSERT_TRUE(h.load_scene(scene)) << h.last_error();
        EXPECT_EQ(SceneManager::active_scene_name(), scene);
        h.step();
        ASSERT_TRUE(SoundManager::instance);
        ASSERT_TRUE(GameManager::instance);
        ASSERT_TRUE(GoogleAdsController::instance);
        EXPECT_EQ(SoundManager::instance->game_object()->scene_id(), World::kSurvivors);
        EXPECT_EQ(GoogleAdsController::instance->game_object()->scene_id(), World::kSurvivors);
        // The scene's own copies gave way to the splash's.
        EXPECT_EQ(GameObject::find_objects_of_type<SoundManager>().size(), 1u);
        EXPECT_EQ(GameObject::find_objects_of_type<GameManager>().size(), 1u);
        EXPECT_EQ(Settings::get<std::string>("ads.units.banner", ""), "house-banner-0001");
    }
}

// The opt-out loads the named scene alone and keeps the settings a test put in place.
TEST(GameBoot, ABareHarnessLoadsTheSceneAlone) {
    Settings::set_json({{"marker", 7}});
    SceneHarness h(register_game_types, 1, "", HarnessBoot::bare);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    EXPECT_FALSE(GoogleAdsController::instance);
    EXPECT_EQ(Settings::get<int>("marker", 0), 7);
    Settings::set_json(nlohmann::json::object());
}
