#pragma once
// PauseMenu: the race's pause button and its menu. The button (on the race HUD) pauses the game
// and opens the menu; pressed again, or Resume, carries on. The menu switches sound effects and
// music on or off (stored at once, read back at every start) and leads back to the start screen.
// While paused, game time, physics, routines, tweens and sounds all stand still; the menu's own
// buttons still work, as the frame loop runs the UI of a paused game.
#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Text.h"

class PauseMenu : public Behaviour {
public:
    static inline Ref<PauseMenu> instance;

    Ref<GameObject> menu_panel;  // scene-set: the menu, hidden until paused
    Ref<GameObject> pause_button;  // scene-set: shown while the race HUD is
    Ref<GameObject> ingame_panel;  // scene-set: the race HUD
    Ref<Text> sound_label;  // scene-set: "SOUND ON" / "SOUND OFF"
    Ref<Text> music_label;  // scene-set: "MUSIC ON" / "MUSIC OFF"

    static void describe(TypeInfo<PauseMenu>& t) {
        t.field("menu_panel", &PauseMenu::menu_panel)
            .field("pause_button", &PauseMenu::pause_button)
            .field("ingame_panel", &PauseMenu::ingame_panel)
            .field("sound_label", &PauseMenu::sound_label)
            .field("music_label", &PauseMenu::music_label)
            .method("PressPause", &PauseMenu::PressPause)
            .method("PressResume", &PauseMenu::PressResume)
            .method("PressSound", &PauseMenu::PressSound)
            .method("PressMusic", &PauseMenu::PressMusic)
            .method("PressHome", &PauseMenu::PressHome);
    }

    void awake() override;
    void late_update() override;
    void on_destroy() override;

    /// The HUD's pause button: pauses and opens the menu, or resumes when already paused.
    void PressPause();
    /// Closes the menu and carries on.
    void PressResume();
    /// Switches sound effects on or off.
    void PressSound();
    /// Switches music on or off.
    void PressMusic();
    /// Back to the start screen of this level, through the loading scene.
    void PressHome();

    /// True while the menu holds the game.
    bool is_open() const;

private:
    void set_open(bool open);
    void show_switches();
};
