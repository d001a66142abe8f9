// Tap to start, the result panels' payment, Next and the restart.
#include <gtest/gtest.h>

#include "BonusTestSupport.h"
#include "bonus/GameResultControl.h"
#include "flow/LoadingControl.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/ui/Text.h"

TEST(BonusResult, TheTapHidesTheOverlayAndStartsTheLevel) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    EXPECT_TRUE(b.h.object("touch_to_start")->active_self());
    EXPECT_FALSE(b.game->isStartGame);
    b.tap_to_start();
    EXPECT_FALSE(b.h.object("touch_to_start")->active_self());
    EXPECT_TRUE(b.game->isStartGame);
}

TEST(BonusResult, TheRunsCoinsArePaidOnceWhenThePanelFirstShows) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    Prefs::set_int("coin", 50);
    b.runner->coinGame = 14;
    GameObject* panel = b.h.object("lose_panel");
    panel->set_active(true);
    b.h.step();
    EXPECT_EQ(Prefs::get_int("coin", 0), 64);
    EXPECT_EQ(b.h.get<Text>("lose_panel_coins")->text, "14") << "the run's coins, not the total";
    panel->set_active(false);
    b.h.step();
    panel->set_active(true);
    b.h.step(3);
    EXPECT_EQ(Prefs::get_int("coin", 0), 64);
}

// The corner counter shows the stored total: once a result panel has paid the run, it reads
// the new total (it kept the total from before the run).
TEST(BonusResult, TheCornerCounterShowsTheNewTotalOnceTheRunIsPaid) {
    for (const char* panel : {"win_panel", "lose_panel"}) {
        SCOPED_TRACE(panel);
        BonusLevel b(5);
        ASSERT_TRUE(b.loaded());
        Prefs::set_int("coin", 50);
        b.runner->coinGame = 14;
        b.h.object(panel)->set_active(true);
        b.h.step();
        EXPECT_EQ(Prefs::get_int("coin", 0), 64);
        EXPECT_EQ(b.h.get<Text>("coin_total")->text, "64");
    }
}

TEST(BonusResult, NextRaisesTheLevelByExactlyOneAndGoesThroughLoading) {
    for (const char* panel : {"win_panel", "lose_panel"}) {
        BonusLevel b(5);
        ASSERT_TRUE(b.loaded());
        LoadingControl::currentTypeLoading = TYPE_LOADING::SHOP;
        b.h.object(panel)->set_active(true);
        b.h.step();
        b.h.get<GameResultControl>(panel)->PressNext();
        b.h.step();
        EXPECT_EQ(Prefs::get_int("level_general", 0), 6) << panel;
        EXPECT_EQ(LoadingControl::currentTypeLoading, TYPE_LOADING::GAME_PLAY);
        EXPECT_EQ(SceneManager::active_scene_name(), "Loading");
    }
}

TEST(BonusResult, RestartingLeavesTheStoreAsItWasAndOpensTheLevelAgain) {
    BonusLevel b(2);
    ASSERT_TRUE(b.loaded());
    Prefs::set_int("coin", 31);
    b.tap_to_start();
    b.runner->coinGame = 10;  // an abandoned run's coins
    b.game->PressDemo();
    b.h.step(2);
    EXPECT_EQ(Prefs::get_int("coin", 0), 31);
    EXPECT_EQ(Prefs::get_int("level_general", 0), 2);
    EXPECT_EQ(SceneManager::active_scene_name(), "LevelBonus");
    auto* game = GameObject::find_object_of_type<GameController>();
    ASSERT_TRUE(game);
    EXPECT_FALSE(game->isStartGame);
}
