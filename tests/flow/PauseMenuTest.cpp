// The pause menu on the real race screen: the button pauses and opens the menu, its switches
// are stored at once, and every way out leaves the game unpaused.
#include <gtest/gtest.h>

#include "flow/AudioSwitches.h"
#include "flow/FlowTestSupport.h"
#include "flow/PauseMenu.h"
#include "flow/UiManager2.h"
#include "platform/core/Pause.h"
#include "platform/core/Time.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/ui/Text.h"
#include "race/RegisterGameTypes.h"

using namespace kv;

namespace {
void tap(SceneHarness& h, float x, float y) {
    h.pointer(x, y, true);
    h.step();
    h.pointer(x, y, false);
    h.step();
}
struct RaceScreen {
    SceneHarness h{register_game_types};
    PauseMenu* menu = nullptr;
    RaceScreen() {
        EXPECT_TRUE(h.load_scene("GamePlay")) << h.last_error();
        h.step();
        // The race as the reveal leaves it: the HUD and the joystick shown, the start screen gone.
        UiManager2::instance->ingame_panel->set_active(true);
        UiManager2::instance->joystick->set_active(true);
        UiManager2::instance->start_game->set_active(false);
        h.step();
        menu = PauseMenu::instance.get();
    }
    ~RaceScreen() { Pause::reset(); }
};
}  // namespace

TEST(PauseMenu, TheButtonPausesTheMenuSwitchesAreStoredAndResumeCarriesOn) {
    RaceScreen s;
    ASSERT_NE(s.menu, nullptr);
    tap(s.h, 62, 50);
    ASSERT_TRUE(Pause::has(PauseReason::menu));
    EXPECT_TRUE(s.menu->menu_panel->active_in_hierarchy());
    const double t = Time::time();
    s.h.step(30);
    EXPECT_EQ(Time::time(), t);

    EXPECT_EQ(s.menu->sound_label->text, "SOUND ON");
    tap(s.h, 270, 475);
    EXPECT_FALSE(AudioSwitches::sound_on());
    EXPECT_EQ(s.h.store().get_int("sound_on", -1), 0);
    EXPECT_EQ(s.menu->sound_label->text, "SOUND OFF");
    EXPECT_FALSE(s.h.store().has_key("music_on"));
    tap(s.h, 270, 570);
    EXPECT_EQ(s.h.store().get_int("music_on", -1), 0);
    EXPECT_EQ(s.menu->music_label->text, "MUSIC OFF");

    tap(s.h, 270, 370);  // Resume
    EXPECT_FALSE(Pause::active());
    EXPECT_FALSE(s.menu->menu_panel->active_in_hierarchy());
    s.h.step(6);
    EXPECT_GT(Time::time(), t);
}

TEST(PauseMenu, TheStartScreenButtonLeavesUnpausedThroughLoading) {
    RaceScreen s;
    tap(s.h, 62, 50);
    ASSERT_TRUE(Pause::active());
    tap(s.h, 270, 665);
    EXPECT_FALSE(Pause::active());
    s.h.step(3);
    EXPECT_EQ(SceneManager::active_scene_name(), "Loading");
}
