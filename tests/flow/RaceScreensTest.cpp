// The race screens as a player meets them: the start screen, Play with and without a name, the
// delayed win and lose panels with the unlock popup, the panel buttons and the speed boost.
#include <gtest/gtest.h>

#include "flow/FlowTestSupport.h"
#include "flow/GameManager.h"
#include "flow/LoadingControl.h"
#include "flow/RaceLinks.h"
#include "flow/RewardedVideo.h"
#include "flow/WinPanel.h"
#include "flow/UiManager2.h"
#include "flow/UnlockPlayerControl.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "race/RegisterGameTypes.h"

using namespace kv;

namespace {
const char* kScreens = "tests/fixtures/flow/RaceScreens.json";

// A missing text gives a marked string instead of a null dereference, so the failed comparison
// names the id.
std::string text_of(SceneHarness& h, const std::string& id) {
    Text* t = h.get<Text>(id);
    return t ? t->text : "<missing " + id + ">";
}
// A missing object counts as inactive, just as a hidden one or one under a hidden parent does.
bool active(SceneHarness& h, const std::string& id) {
    GameObject* go = h.object(id);
    return go && go->active_in_hierarchy();
}

// While it lives, the ads answer that a rewarded video is ready.
struct VideoReady {
    // The answer is shared by the whole process, so the destructor clears it; otherwise later
    // tests would also find a video ready.
    VideoReady() { RewardedVideo::set_ready_for_tests([] { return true; }); }
    ~VideoReady() { RewardedVideo::set_ready_for_tests({}); }
};

// Loads the screens and runs their start.
void open_screens(SceneHarness& h) {
    // A failed ASSERT leaves only this helper, and the calling test runs on.
    ASSERT_TRUE(h.load_file(kScreens)) << h.last_error();
    h.step();
}

// A second race in the same run of the app: the scene is replaced, the GameManager survives.
void next_race(SceneHarness& h) {
    // Only the scene goes; the harness and its store stay, so progress and the manager's name
    // reach the next race.
    h.world().replace_scene("GamePlay");
    open_screens(h);
}
}  // namespace

TEST(RaceScreens, StartScreenShowsLevelProgressEndsAndCoins) {
    struct Case {
        int level_general;
        const char *caption, *from, *to;
    };
    // The stored level counts from 0 and the screen from 1: a stored 6 reads "LEVEL 7", with the
    // progress bar running from 7 to 8.
    for (const Case& c : {Case{0, "LEVEL 1", "1", "2"}, Case{6, "LEVEL 7", "7", "8"}}) {
        SCOPED_TRACE(c.caption);
        SceneHarness h(register_game_types);
        // Without this marker the load would count as a first run and write its defaults over the
        // level and coins set below.
        h.store().set_int("firsttime_genaral", 0);
        h.store().set_int("level_general", c.level_general);
        h.store().set_int("coin", 36);
        open_screens(h);
        EXPECT_EQ(text_of(h, "level_nbr"), c.caption);
        EXPECT_EQ(text_of(h, "from"), c.from);
        EXPECT_EQ(text_of(h, "to"), c.to);
        EXPECT_EQ(text_of(h, "coincorner"), "36");
        EXPECT_TRUE(active(h, "start_game"));
        EXPECT_TRUE(active(h, "progres_bar_3"));
        EXPECT_FALSE(active(h, "ingame_panel"));
        EXPECT_FALSE(active(h, "joystick"));
    }
}

TEST(RaceScreens, EmptyNameIsYouAndCarriesToTheNextRace) {
    SceneHarness h(register_game_types);
    open_screens(h);
    ASSERT_TRUE(press_on(h, "btn_play"));
    EXPECT_FALSE(active(h, "btn_play"));
    EXPECT_EQ(text_of(h, "player_name"), "YOU");
    EXPECT_EQ(text_of(h, "my_player_name"), "YOU");  // left as the scene set it
    EXPECT_TRUE(GameManager::instance->is_start_play);
    EXPECT_EQ(GameManager::instance->player_name, "YOU");

    // "YOU" was stored as the player's name when Play was pressed, so the next race fills it into
    // the field as if it had been typed.
    next_race(h);
    EXPECT_EQ(h.get<InputField>("name_field")->text, "YOU");
    EXPECT_EQ(text_of(h, "name_text"), "YOU");
    EXPECT_EQ(text_of(h, "player_name"), "YOU");
}

TEST(RaceScreens, TypedNameIsShownAndPrefilledNextRaceButNotAfterARestart) {
    {
        // The inner block ends this harness before the next one is built, which is what makes the
        // second a restart and not another race.
        SceneHarness h(register_game_types);
        open_screens(h);
        // The press gives the field the focus that typed text needs, and the step after typing
        // lets the field take the text before Play reads it.
        ASSERT_TRUE(press_on(h, "name_field"));
        h.type_text("Ann");
        h.step();
        ASSERT_TRUE(press_on(h, "btn_play"));
        EXPECT_EQ(text_of(h, "player_name"), "Ann");
        EXPECT_EQ(text_of(h, "my_player_name"), "Ann");
        EXPECT_EQ(GameManager::instance->player_name, "Ann");

        next_race(h);
        EXPECT_EQ(h.get<InputField>("name_field")->text, "Ann");
        EXPECT_EQ(text_of(h, "name_text"), "Ann");
        EXPECT_EQ(text_of(h, "player_name"), "Ann");
    }
    // A restart of the app: a new GameManager starts empty and nothing is pre-filled.
    SceneHarness again(register_game_types);
    open_screens(again);
    EXPECT_EQ(again.get<InputField>("name_field")->text, "");
    EXPECT_EQ(text_of(again, "player_name"), "YOU");  // the scene's own text
}

TEST(RaceScreens, RevealEndsWithTheRaceControlsShown) {
    SceneHarness h(register_game_types);
    open_screens(h);
    ASSERT_TRUE(press_on(h, "btn_play"));
    EXPECT_TRUE(active(h, "my_player"));
    // The reveal runs on the start screen, so that screen must still be up right after Play and
    // goes only when the race controls appear.
    EXPECT_TRUE(active(h, "start_game"));
    h.step_seconds(3.0);  // at most three opponents of 12 beats each, then 1 s
    h.step_seconds(1.0);
    EXPECT_FALSE(active(h, "start_game"));
    EXPECT_TRUE(active(h, "ingame_panel"));
    EXPECT_TRUE(active(h, "joystick"));
}

TEST(RaceScreens, ProgressMarksShowOnePerStage) {
    SceneHarness h(register_game_types);
    open_screens(h);
    LogLines log;
    for (int stage = 0; stage < 3; ++stage) {
        UiManager2::instance->increase_sublevel();
        // The marks add up: after stage 0 only mark_0 shows, after stage 1 mark_0 and mark_1, and
        // after stage 2 all three.
        for (int m = 0; m < 3; ++m)
            EXPECT_EQ(active(h, "mark_" + std::to_string(m)), m <= stage) << stage << " " << m;
    }
    UiManager2::instance->increase_sublevel();  // one too many: logged, nothing breaks
    EXPECT_EQ(UiManager2::instance->sub_count, 3);
    EXPECT_EQ(log.errors.size(), 1u);
}

TEST(RaceScreens, WinPanelFourSecondsLaterWithThePopupOnMilestones) {
    struct Case {
        int level_general;
        bool popup;
        const char* picture;
    };
    // Stored levels 0 and 12 are milestones with a picture each, and level 1 lies between them and
    // must bring no popup.
    for (const Case& c :
         {Case{0, true, "hero_1.png"}, Case{1, false, ""}, Case{12, true, "hero_9.png"}}) {
        SCOPED_TRACE(c.level_general);
        SceneHarness h(register_game_types);
        h.store().set_int("firsttime_genaral", 0);
        h.store().set_int("level_general", c.level_general);
        open_screens(h);
        h.get<UiManager2>("race_ui")->show_win_panel();
        // The panel is due at 4 s: still hidden at 3.9 s, then shown after another 0.1 s and one
        // spare frame for rounding in the summed frame times.
        h.step_seconds(3.9);
        EXPECT_FALSE(active(h, "win_panel"));
        h.step_seconds(0.1);
        h.step();
        EXPECT_TRUE(active(h, "win_panel"));
        EXPECT_FALSE(active(h, "ingame_panel"));
        EXPECT_FALSE(active(h, "joystick"));
        EXPECT_EQ(active(h, "unlock_panel"), c.popup);
        if (c.popup) {
            auto* img = h.get<Image>("unlock_img");
            ASSERT_TRUE(img->sprite);
            // Searches the whole path for the file name, so the folder the picture lies in doesn't
            // matter.
            EXPECT_NE(img->sprite->file().find(c.picture), std::string::npos)
                << img->sprite->file();
            ASSERT_TRUE(press_on(h, "btn_close"));
            EXPECT_FALSE(active(h, "unlock_panel"));
            // Closing the popup must uncover the win panel, not close it too, since the player
            // still needs its buttons.
            EXPECT_TRUE(active(h, "win_panel"));
        }
    }
}

TEST(RaceScreens, LosePanelTwoSecondsLater) {
    SceneHarness h(register_game_types);
    open_screens(h);
    h.get<UiManager2>("race_ui")->show_lose_panel();
    // Same timing pattern as for the win panel, but around 2 s: hidden at 1.9 s, shown at 2.0 s
    // plus a frame.
    h.step_seconds(1.9);
    EXPECT_FALSE(active(h, "lose_panel"));
    h.step_seconds(0.1);
    h.step();
    EXPECT_TRUE(active(h, "lose_panel"));
    EXPECT_FALSE(active(h, "win_panel"));
    EXPECT_FALSE(active(h, "unlock_panel"));
}

TEST(RaceScreens, RetryKeepsAndNextRaisesTheLevelByOne) {
    struct Case {
        const char* button;
        int level_after;
    };
    for (const Case& c : {Case{"BTN_Retry", 4}, Case{"BTN_Next", 5}}) {
        SCOPED_TRACE(c.button);
        SceneHarness h(register_game_types);
        h.store().set_int("firsttime_genaral", 0);
        h.store().set_int("level_general", 4);
        open_screens(h);
        // This static value outlives a harness, so it is first set to the wrong target; finding
        // GAME_PLAY later proves that the button's method set it.
        LoadingControl::currentTypeLoading = TYPE_LOADING::SHOP;
        auto* ui = h.get<UiManager2>("race_ui");
        if (std::string(c.button) == "BTN_Next")
            ui->BTN_Next();
        else
            ui->BTN_Retry();
        EXPECT_EQ(h.store().get_int("level_general", -1), c.level_after);
        EXPECT_EQ(LoadingControl::currentTypeLoading, TYPE_LOADING::GAME_PLAY);
        // The methods are called directly here, so the test has to run the frame in which the
        // scene changes.
        h.step();
        EXPECT_EQ(SceneManager::active_scene_name(), "Loading");
    }
}

TEST(RaceScreens, ShopButtonLeavesForTheShopThroughLoading) {
    SceneHarness h(register_game_types);
    open_screens(h);
    // Starts from the other target, so that SHOP below can only come from the press. No extra step
    // is needed before the scene check, because press_on steps once after the release.
    LoadingControl::currentTypeLoading = TYPE_LOADING::GAME_PLAY;
    ASSERT_TRUE(press_on(h, "btn_skin"));
    EXPECT_EQ(LoadingControl::currentTypeLoading, TYPE_LOADING::SHOP);
    EXPECT_EQ(SceneManager::active_scene_name(), "Loading");
}

TEST(RaceScreens, BoostCoolsDownTwentySecondsAndRestartsFromZero) {
    SceneHarness h(register_game_types);
    open_screens(h);
    auto* ui = h.get<UiManager2>("race_ui");
    auto* bar = h.get<Image>("hp_tang_speed");
    auto* btn = h.get<Button>("tang_speed_btn");
    ui->PressTangSpeed();  // no ads controller: nothing changes
    EXPECT_FALSE(ui->isTangSpeed);
    EXPECT_FALSE(btn->interactable) << "no video is ready";
    VideoReady ready;
    // The buttons follow the ads' answer during a frame, so a changed answer shows only after a
    // step.
    h.step();
    EXPECT_TRUE(btn->interactable);

    // Calls the reward itself, with no video played; this is what starts the cooldown.
    ui->RewardSpeedUp_VideAds();
    EXPECT_FALSE(btn->interactable);
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.0f);
    h.step_seconds(10.0);
    // The bar fills evenly over the 20 s cooldown: 10 / 20 gives 0.5, and the tolerance of 0.01
    // equals 0.2 s.
    EXPECT_NEAR(bar->fill_amount(), 0.5f, 0.01f);
    EXPECT_FALSE(btn->interactable);
    // Completes the 20 s, and the extra frame carries the timer past the end, where the bar is
    // full and the button live again.
    h.step_seconds(10.0);
    h.step();
    EXPECT_FLOAT_EQ(bar->fill_amount(), 1.0f);
    EXPECT_TRUE(btn->interactable);
    EXPECT_FALSE(ui->isTangSpeed);

    ui->RewardSpeedUp_VideAds();  // a second reward: a fresh cooldown from 0
    EXPECT_FLOAT_EQ(ui->currentTimeSpeed, 0.0f);
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.0f);
    h.step_seconds(5.0);
    // 5 / 20 gives 0.25; time left over from the first cooldown would show up as a fuller bar.
    EXPECT_NEAR(bar->fill_amount(), 0.25f, 0.01f);
}

TEST(RaceScreens, WithoutAGameManagerTheScreensReportItAndKeepRunning) {
    SceneHarness h(register_game_types);
    LogLines log;
    // Loads the race UI prefab alone, so no GameManager exists. The error count grows by one at
    // each point that needs it: the start, Play and the win panel.
    ASSERT_TRUE(
        h.load_text(R"({"objects": [{"id": "race_ui", "prefab": "prefabs/ui/RaceUi.json"}]})"))
        << h.last_error();
    h.step();
    EXPECT_EQ(log.errors.size(), 1u);
    h.get<UiManager2>("race_ui")->BTN_Play(h.object("btn_play"));
    EXPECT_EQ(log.errors.size(), 2u);
    h.object("win_panel")->set_active(true);
    h.step_seconds(1.0);
    // A whole second with the panel open adds a single line, so the problem is reported once and
    // not on every frame.
    EXPECT_EQ(log.errors.size(), 3u);
    // Reading back the fallback of -1 shows that no coins were written at all, not even a 0.
    EXPECT_EQ(h.store().get_int("coin", -1), -1);
}

TEST(RaceScreens, BoostSetsTheHerosSpeedToEighteenForTheRestOfTheRace) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step();
    auto* ui = UiManager2::instance.get();
    ASSERT_TRUE(ui && ui->player);
    // The speed must be readable and above zero before the boost, or the check for 18 would say
    // little about the real hero.
    ASSERT_GT(RaceLinks::hero_speed(ui->player.get()), 0.0f);
    ui->RewardSpeedUp_VideAds();
    EXPECT_FLOAT_EQ(RaceLinks::hero_speed(ui->player.get()), 18.0f);
    // 21 s outlasts the 20 s cooldown, so the boost flag is off again while the speed stays at 18.
    h.step_seconds(21.0);
    EXPECT_FALSE(ui->isTangSpeed);
    EXPECT_FLOAT_EQ(RaceLinks::hero_speed(ui->player.get()), 18.0f);
    // The reward sets the speed and doesn't add to it, so a second one leaves 18.
    ui->RewardSpeedUp_VideAds();  // no stacking
    EXPECT_FLOAT_EQ(RaceLinks::hero_speed(ui->player.get()), 18.0f);
}

// With no rewarded video ready (no ads controller today), BOOST VIDEO and +40 VIDEO show dimmed
// and cannot be pressed; once the ads answer that a video is ready they are live.
TEST(RaceScreens, VideoButtonsAreDimmedAndDeadWhileNoVideoIsReady) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step();
    auto* ui = UiManager2::instance.get();
    ASSERT_TRUE(ui && ui->TangSpeed_Btn && ui->win_panel);
    // Opens the panel by hand instead of waiting out the win delay; the step after it lets the
    // panel start and set its button.
    ui->win_panel->set_active(true);
    h.step();
    auto* panel = ui->win_panel->get_component<WinPanel>();
    ASSERT_TRUE(panel && panel->X3Coin_Btn);
    for (Button* b : {ui->TangSpeed_Btn.get(), panel->X3Coin_Btn.get()}) {
        EXPECT_FALSE(b->interactable) << b->game_object()->name();
        // click() reports whether the press was accepted, so this covers the refusal itself and
        // not only the flag and the dimmed colour.
        EXPECT_FALSE(b->click()) << b->game_object()->name();
        EXPECT_EQ(b->state_color(), b->disabled_color) << b->game_object()->name();
    }
    VideoReady ready;
    h.step();
    EXPECT_TRUE(ui->TangSpeed_Btn->interactable);
    EXPECT_TRUE(panel->X3Coin_Btn->interactable);
    // The video is still reported ready after this, so the button can only be off because the
    // reward has been paid.
    panel->RewardX3Coin_VideoAds();
    h.step();
    EXPECT_FALSE(panel->X3Coin_Btn->interactable) << "the coin video pays once per panel";
}

// The corner's coin counter follows the win panel's payout, icon by icon.
TEST(RaceScreens, TheCornerCoinCounterShowsWhatTheWinPanelPays) {
    SceneHarness h(register_game_types);
    open_screens(h);
    h.object("win_panel")->set_active(true);
    h.step_seconds(3.0);
    // Rules out a match between two untouched zeros. A first run starts with 0 coins, so the
    // corner's total equals what the panel has paid so far.
    EXPECT_NE(text_of(h, "win_coin_text"), "0");
    EXPECT_EQ(text_of(h, "coincorner"), text_of(h, "win_coin_text"));
}

