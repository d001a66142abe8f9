// The win panel's payout and video bonus, and the unlock milestone rule.
#include <gtest/gtest.h>

#include "flow/FlowTestSupport.h"
#include "flow/UiManager2.h"
#include "flow/UnlockPlayerControl.h"
#include "flow/RewardedVideo.h"
#include "flow/WinPanel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "race/RegisterGameTypes.h"

namespace {
const char* kWinScreens = "tests/fixtures/flow/RaceScreens.json";

int coins(SceneHarness& h) {
    return h.store().get_int("coin", -1);
}
}  // namespace

TEST(WinPanel, FiveIconsPayFourEachAtPointFourSecondsThenNext) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_file(kWinScreens)) << h.last_error();
    h.store().set_int("coin", 10);
    h.step();
    h.object("win_panel")->set_active(true);
    h.step();  // the panel starts: the first icon is paid at once
    EXPECT_EQ(WinPanel::instance.get(), h.get<WinPanel>("win_panel"));
    for (int icon = 1; icon <= 5; ++icon) {
        SCOPED_TRACE(icon);
        EXPECT_EQ(coins(h), 10 + 4 * icon);
        EXPECT_EQ(h.get<Text>("win_coin_text")->text, std::to_string(10 + 4 * icon));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(h.object("coin_" + std::to_string(i))->active_self(), i < icon);
        EXPECT_FALSE(h.object("btn_next")->active_self());
        h.step_seconds(0.4);
    }
    h.step();
    EXPECT_EQ(coins(h), 30);
    EXPECT_TRUE(h.object("btn_next")->active_self());
}

TEST(WinPanel, VideoBonusAddsFortyOncePerPanelEvenDuringThePayout) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_file(kWinScreens)) << h.last_error();
    h.step();
    h.object("win_panel")->set_active(true);
    h.step();
    ASSERT_EQ(coins(h), 4);
    auto* panel = h.get<WinPanel>("win_panel");
    panel->Press_X3Coin_VideoAds();  // no ads controller: nothing is paid
    EXPECT_EQ(coins(h), 4);
    panel->RewardX3Coin_VideoAds();
    EXPECT_EQ(coins(h), 44);
    EXPECT_EQ(h.get<Text>("win_coin_text")->text, "44");
    EXPECT_FALSE(h.get<Button>("btn_x3coin")->interactable);
    EXPECT_FALSE(h.get<Button>("btn_x3coin")->click());  // the offer is gone for this panel
    RewardedVideo::set_ready_for_tests([] { return true; });
    h.step();
    EXPECT_FALSE(h.get<Button>("btn_x3coin")->interactable) << "even with a video ready";
    RewardedVideo::set_ready_for_tests({});
    h.step_seconds(3.0);
    EXPECT_EQ(coins(h), 44 + 4 * 4);  // the payout went on beside the bonus
}

TEST(UnlockRule, MilestonesGiveTheirPositionOthersMinusOne) {
    const std::pair<int, int> table[] = {{0, -1}, {1, 0},  {2, -1},  {3, 1},   {4, 2},  {5, -1},
                                         {6, 3},  {7, 4},  {8, -1},  {9, 5},   {10, 6}, {11, -1},
                                         {12, 7}, {13, 8}, {14, -1}, {100, -1}};
    for (auto [shown, index] : table) EXPECT_EQ(unlock_milestone_index(shown), index) << shown;

    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_file(kWinScreens)) << h.last_error();
    h.step();
    for (auto [level_general, index] : {std::pair{0, 0}, {1, -1}, {12, 8}, {13, -1}}) {
        h.store().set_int("level_general", level_general);
        EXPECT_EQ(UiManager2::instance->GetIndexExistUnlockPlayer(), index) << level_general;
    }
}

TEST(UnlockRule, PopupWithTooFewPicturesLogsAndKeepsItsPicture) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_file(kWinScreens)) << h.last_error();
    h.step();
    auto* popup = h.get<UnlockPlayerControl>("unlock_panel");
    auto before = h.get<Image>("unlock_img")->sprite;
    popup->listImgPlayer.resize(3);
    popup->indexPlayerUnlock = 5;
    LogLines log;
    popup->ReloadUIPlayerUnlock();
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(h.get<Image>("unlock_img")->sprite, before);
}
