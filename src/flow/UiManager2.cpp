#include "flow/UiManager2.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

void UiManager2::awake() {
    // The screen of an earlier scene is gone with it; a second one in the same scene is ignored.
    if (!instance) instance = this;
}

void UiManager2::increase_sublevel() {
    if (sub_count >= int(progress_levels_3.size())) {
        Log::errorf("UiManager2 on '{}': no progress mark {} (progress_levels_3 holds {})",
                    game_object()->name(), sub_count, progress_levels_3.size());
        return;
    }
    if (progress_levels_3[sub_count]) progress_levels_3[sub_count]->set_active(true);
    sub_count++;
}

void UiManager2::show_win_panel() {
    start_routine(win_panel_wait());
}

void UiManager2::show_lose_panel() {
    start_routine(Lose_panel_wait());
}

void UiManager2::ShowFullAds() {
    // No ad platform yet: the interstitial pacing arrives with the ads controller.
}

void UiManager2::hide_race_controls() {
    if (ingame_panel) ingame_panel->set_active(false);
    if (joystick) joystick->set_active(false);
}

Routine UiManager2::win_panel_wait() {
    co_await wait_seconds(4.0);
    ShowFullAds();
    hide_race_controls();
    if (win_panel) win_panel->set_active(true);
}

Routine UiManager2::Lose_panel_wait() {
    co_await wait_seconds(2.0);
    ShowFullAds();
    hide_race_controls();
    if (lose_panel) lose_panel->set_active(true);
}
