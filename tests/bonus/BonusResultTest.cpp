// Tap to start, the result panels' payment, Next and the restart.
#include <gtest/gtest.h>

#include "BonusTestSupport.h"
#include "bonus/GameResultControl.h"
#include "flow/LoadingControl.h"
#include "platform/audio/SongLibrary.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <filesystem>

using namespace kv;

TEST(BonusResult, TheTapHidesTheOverlayAndStartsTheLevel) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    EXPECT_TRUE(b.h.object("touch_to_start")->active_self());
    EXPECT_FALSE(b.game->isStartGame);
    b.tap_to_start();
    EXPECT_FALSE(b.h.object("touch_to_start")->active_self());
    EXPECT_TRUE(b.game->isStartGame);
}

// With only our song there is nothing to switch to: NEXT SONG shows dimmed and a press keeps the
// song. A song of the player's in the data folder's songs/ makes it live.
TEST(BonusResult, NextSongIsDimmedWhileOursIsTheOnlySongAndLiveWithOneOfThePlayers) {
    BonusLevel b;
    ASSERT_TRUE(b.loaded());
    Button* next = b.h.get<Button>("btn_next_song");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->interactable);
    const std::string before = b.h.get<Text>("song_name")->text;
    press_on(b.h, "btn_next_song");
    EXPECT_EQ(b.h.get<Text>("song_name")->text, before);

    std::filesystem::create_directories(SongLibrary::songs_folder());
    ASSERT_TRUE(test_song(3.0f)->save(SongLibrary::songs_folder() + "/mine.wav"));
    ASSERT_TRUE(b.h.load_scene("LevelBonus")) << b.h.last_error();
    b.h.step();
    next = b.h.get<Button>("btn_next_song");
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->interactable);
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
