// Which levels open the swing scene, and that scene's swing pieces as the game finds them.
#include <gtest/gtest.h>

#include "flow/LoadingControl.h"
#include "platform/core/GameObject.h"
#include "race/PlayerController.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"
#include "swing/PlayerSwing.h"
#include "swing/SwingArea.h"
#include "swing/SwingAreaControl.h"

TEST(SwingLevels, ShownLevelsFiveAndElevenCarryTheSwingAndEveryOtherRaceKeepsItsScene) {
    for (int level : {4, 10})
        EXPECT_EQ(LoadingControl::target_scene(TYPE_LOADING::GAME_PLAY, level), "GamePlaySwing");
    for (int level : {0, 1, 3, 6, 7, 9, 12, 13, 15, 16, 21, 22})
        EXPECT_EQ(LoadingControl::target_scene(TYPE_LOADING::GAME_PLAY, level), "GamePlay")
            << level;
    for (int level : {2, 5, 11})
        EXPECT_EQ(LoadingControl::target_scene(TYPE_LOADING::GAME_PLAY, level), "LevelBonus");
    EXPECT_EQ(LoadingControl::target_scene(TYPE_LOADING::SHOP, 4), "Shop");
}

TEST(SwingLevels, OnlyTheSwingSceneEnablesTheHerosSwingAndItHoldsEveryPiece) {
    {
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
        EXPECT_EQ(area->get_component<SwingArea>()->bob.get(), area->transform()->child(0));
    }
    EXPECT_TRUE(GameObject::find("RootRopeHook"));
    GameObject* enemy = GameObject::find("Enemy");
    ASSERT_TRUE(enemy);
    EXPECT_FALSE(enemy->get_component<PlayerSwing>()->isPlayer);
    // The first PlayerController the race finds is still the hero's.
    EXPECT_EQ(GameObject::find_object_of_type<PlayerController>()->game_object(), hero);
}
