#include "flow/PauseMenu.h"

#include <nlohmann/json.hpp>

#include "flow/AudioSwitches.h"
#include "flow/LoadingControl.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Pause.h"
#include "platform/core/Trace.h"

void PauseMenu::awake() {
    instance = this;
    if (menu_panel) menu_panel->set_active(false);
    show_switches();
}

void PauseMenu::late_update() {
    // The button sits above every panel (so it works over the menu) and follows the race HUD:
    // no pause before the race starts or after it ends.
    if (pause_button && ingame_panel) {
        const bool racing = ingame_panel->active_in_hierarchy();
        if (pause_button->active_self() != racing) pause_button->set_active(racing);
    }
}

void PauseMenu::on_destroy() {
    // A menu that goes with its scene must not leave the next scene paused.
    if (is_open()) Pause::set(PauseReason::menu, false);
}

bool PauseMenu::is_open() const {
    return Pause::has(PauseReason::menu);
}

void PauseMenu::set_open(bool open) {
    if (open == is_open()) return;
    Pause::set(PauseReason::menu, open);
    if (menu_panel) menu_panel->set_active(open);
    show_switches();
    Trace::event("pause", {{"on", open}, {"reason", "menu"}});
}

void PauseMenu::PressPause() {
    set_open(!is_open());
}

void PauseMenu::PressResume() {
    set_open(false);
}

void PauseMenu::PressSound() {
    AudioSwitches::set_sound_on(!AudioSwitches::sound_on());
    show_switches();
}

void PauseMenu::PressMusic() {
    AudioSwitches::set_music_on(!AudioSwitches::music_on());
    show_switches();
}

void PauseMenu::PressHome() {
    set_open(false);
    LoadingControl::go_to_loading(TYPE_LOADING::GAME_PLAY);
}

void PauseMenu::show_switches() {
    if (sound_label) sound_label->text = AudioSwitches::sound_on() ? "SOUND ON" : "SOUND OFF";
    if (music_label) music_label->text = AudioSwitches::music_on() ? "MUSIC ON" : "MUSIC OFF";
}
