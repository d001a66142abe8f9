#pragma once
// UiManager2: the screen controller of the race scene. This is its race-facing part: the
// stage progress marks and the delayed win and lose panels. The start screen, the Play button
// with the name reveal, the panel buttons and the speed boost join it with the race screens.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class UiManager2 : public Behaviour {
public:
    static inline Ref<UiManager2> instance;

    Ref<GameObject> win_panel;                      // scene-set
    Ref<GameObject> lose_panel;                     // scene-set
    Ref<GameObject> ingame_panel;                   // scene-set
    Ref<GameObject> joystick;                       // scene-set
    std::vector<Ref<GameObject>> progress_levels_3;  // scene-set: one mark per stage, in order
    Ref<GameObject> progres_bar_3;                  // scene-set
    int sub_count = 0;                              // progress marks shown so far

    static void describe(TypeInfo<UiManager2>& t) {
        t.field("win_panel", &UiManager2::win_panel)
            .field("lose_panel", &UiManager2::lose_panel)
            .field("ingame_panel", &UiManager2::ingame_panel)
            .field("joystick", &UiManager2::joystick)
            .field("progress_levels_3", &UiManager2::progress_levels_3)
            .field("progres_bar_3", &UiManager2::progres_bar_3)
            .method("increase_sublevel", &UiManager2::increase_sublevel)
            .method("show_win_panel", &UiManager2::show_win_panel)
            .method("show_lose_panel", &UiManager2::show_lose_panel);
    }

    void awake() override;

    /// Shows the next stage's progress mark.
    void increase_sublevel();
    /// Shows the win panel 4 s from now.
    void show_win_panel();
    /// Shows the lose panel 2 s from now.
    void show_lose_panel();
    /// Paces the full-screen ad shown at a race end.
    void ShowFullAds();

private:
    Routine win_panel_wait();
    Routine Lose_panel_wait();
    void hide_race_controls();
};
