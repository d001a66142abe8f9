// Which levels open the swing scene, and that scene's swing pieces as the game finds them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "flow/LoadingControl.h"
#include "platform/core/GameObject.h"
#include "race/PlayerController.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"
#include "swing/PlayerSwing.h"
#include "swing/SwingArea.h"
#include "swing/SwingAreaControl.h"

using namespace kv;

TEST(SwingLevels, ShownLevelsFiveAndElevenCarryTheSwingAndEveryOtherRaceKeepsItsScene) {
    // Levels are counted from zero here, so 4 and 10 are the shown levels five and eleven.
    for (int level : {4, 10})
        EXPECT_EQ(LoadingControl::target_scene(TYPE_LOADING::GAME_PLAY, level), "GamePlaySwing");
    for (int level : {0, 1, 3, 6, 7, 9, 12, 13, 15, 16, 21, 22})
        EXPECT_EQ(LoadingControl::target_scene(TYPE_LOADING::GAME_PLAY, level), "GamePlay")
            << level;
    // These go to the bonus scene, and 5 and 11 come directly after the two swing levels, so an
    // index off by one would show up here.
    for (int level : {2, 5, 11})
        EXPECT_EQ(LoadingControl::target_scene(TYPE_LOADING::GAME_PLAY, level), "LevelBonus");
    // The level picks the swing scene only for a GAME_PLAY load: the same level 4 still opens the
    // shop when the shop is asked for.
    EXPECT_EQ(LoadingControl::target_scene(TYPE_LOADING::SHOP, 4), "Shop");
}

TEST(SwingLevels, OnlyTheSwingSceneEnablesTheHerosSwingAndItHoldsEveryPiece) {
    {
        // The inner block destroys this harness before the next one boots, so the lookups below
        // can't meet objects of the plain race scene.
        SceneHarness h(register_game_types);
        ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
        GameObject* hero = GameObject::find_with_tag("Player");
        ASSERT_TRUE(hero);
        EXPECT_FALSE(hero->get_component<PlayerController>()->isSwing_Hook);
        EXPECT_FALSE(GameObject::find("SwingAreaControl"));
    }
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_scene("GamePlaySwing")) << h.last_error();
    GameObject* hero = GameObject::find_with_tag("Player");
    ASSERT_TRUE(hero);
    EXPECT_TRUE(hero->get_component<PlayerController>()->isSwing_Hook);
    ASSERT_TRUE(hero->get_component<PlayerSwing>());
    GameObject* control = GameObject::find("SwingAreaControl");
    ASSERT_TRUE(control);
    auto* areas = control->get_component<SwingAreaControl>();
    for (GameObject* area : {areas->ObjectSwingArea.get(), areas->ObjectSwingAreaEnemy.get()}) {
        ASSERT_TRUE(area);
        EXPECT_FALSE(area->active_self());  // hidden until a swing starts
        ASSERT_TRUE(area->get_component<SwingArea>());
        // The bob reference and the area's first child must be the same transform, so reordering
        // the children in the scene breaks this.
        EXPECT_EQ(area->get_component<SwingArea>()->bob.get(), area->transform()->child(0));
    }
    EXPECT_TRUE(GameObject::find("RootRopeHook"));
    GameObject* enemy = GameObject::find("Enemy");
    ASSERT_TRUE(enemy);
    EXPECT_FALSE(enemy->get_component<PlayerSwing>()->isPlayer);
    // The first PlayerController the race finds is still the hero's.
    EXPECT_EQ(GameObject::find_object_of_type<PlayerController>()->game_object(), hero);
}

TEST(SwingLevels, TheSwingSceneIsTheRaceSceneWithTheGapAndNothingElseChanged) {
    // Both come from one generator; a race scene changed without the swing scene shows here.
    auto objects = [](const char* file) {
        std::ifstream in(std::string(KV_SOURCE_DIR) + "/assets/scenes/" + file);
        // Keyed by id, so the order of objects in the two files does not matter.
        std::map<std::string, nlohmann::json> by_id;
        const nlohmann::json scene = nlohmann::json::parse(in);
        for (const auto& o : scene["objects"]) by_id[o["id"]] = o;
        return by_id;
    };
    const auto race = objects("GamePlay.json");
    const auto swing = objects("GamePlaySwing.json");
    // With an empty map the loop below would check nothing and still pass.
    ASSERT_FALSE(race.empty());
    // Runs over the race's ids, so additional objects in the swing scene are allowed; the five it
    // must have are checked at the end.
    for (const auto& [id, o] : race) {
        SCOPED_TRACE(id);
        if (id == "start_ground") {
            EXPECT_FALSE(swing.count(id));  // cut into the ledge and the landing
            continue;
        }
        // Stops the test before at(), which throws for an id that is absent.
        ASSERT_TRUE(swing.count(id));
        // These two must exist in both scenes, but their contents are not compared.
        if (id == "hero" || id == "main_camera") continue;  // moved back onto the ledge
        // Compares the whole JSON object, so a difference in any field, component or child fails
        // under the id named by the trace.
        EXPECT_EQ(swing.at(id), o);
    }
    for (const char* id :
         {"swing_ledge", "swing_landing", "swing_area_control", "enemy", "swing_gap"})
        EXPECT_TRUE(swing.count(id)) << id;
}
