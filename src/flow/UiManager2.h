#pragma once
// UiManager2: the screen controller of the race scene. It fills the start screen, takes the
// player's name on Play and runs the opponents' name reveal, shows one progress mark per stage
// the hero finishes, shows the win or lose panel after a short wait, leaves for the next level,
// a retry or the shop through the loading scene, and runs the rewarded speed boost with its
// cooldown bar.
#include <vector>

#include "game/EngineNames.h"
#include "opponents/AiDetails.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

class ControlGame;

class UiManager2 : public Behaviour {
public:
    static inline Ref<UiManager2> instance;

    static constexpr float kBoostSpeed = 18.0f;
    static constexpr double kWinWait = 4.0;
    static constexpr double kLoseWait = 2.0;
    static constexpr double kRouletteBeat = 0.1;
    static constexpr double kRevealPause = 1.0;

    // Start screen.
    Ref<Text> from;  // scene-set: progress bar, this level's number
    Ref<Text> to;  // scene-set: progress bar, the next level's number
    Ref<Text> level_nbr;  // scene-set: "LEVEL n"
    Ref<Text> coincorner;  // scene-set
    Ref<InputField> input;  // scene-set: the name field
    Ref<GameObject> player_name;  // scene-set: carries the in-race name label
    Ref<GameObject> start_game;  // scene-set: first child holds the name field
    Ref<Text> MyPlayer_name;  // scene-set: the player's row among the racers
    Ref<GameObject> MyPlayer;  // scene-set: the player's card
    // Panels.
    Ref<GameObject> Unlock_Player_Panel;  // scene-set: holds an UnlockPlayerControl
    Ref<GameObject> win_panel;  // scene-set
    Ref<GameObject> lose_panel;  // scene-set
    Ref<GameObject> ingame_panel;  // scene-set
    Ref<GameObject> joystick;  // scene-set
    std::vector<Ref<GameObject>> progress_levels_3;  // scene-set: one mark per stage, in order
    Ref<GameObject> progres_bar_3;  // scene-set
    int sub_count = 0;  // progress marks shown so far
    // Name reveal.
    std::vector<Ref<Text>> ai_players_scene;  // the opponents' own name labels
    std::vector<Ref<Image>> ai_players_scene_flag;  // the opponents' own flag images
    std::vector<Ref<GameObject>> ai_players_UI;  // scene-set: child 0 text, child 1 flag
    std::vector<AiDetails> players_Details;  // scene-set: the pool of identities
    // Found when the screen starts.
    Ref<ControlGame> ctr_script;
    Ref<GameObject> player;
    // Speed boost.
    bool isTangSpeed = false;
    float currentTimeSpeed = 0.0f;
    float timeTangSpeed = 20.0f;
    Ref<Image> HPTangSpeed;  // scene-set: cooldown bar
    Ref<Button> TangSpeed_Btn;  // scene-set

    static void describe(TypeInfo<UiManager2>& t);

    void awake() override;
    void start() override;
    void update() override;

    /// The Play button (passes itself): takes the name and starts the name reveal.
    void BTN_Play(GameObject* btn);
    /// The lose panel's button: the same level again, through the loading scene.
    void BTN_Retry();
    /// The win panel's button: the next level, through the loading scene.
    void BTN_Next();
    /// The shop button.
    void btn_skin();
    /// Shows the next stage's progress mark.
    void increase_sublevel();
    /// Shows the win panel 4 s from now.
    void show_win_panel();
    /// Shows the lose panel 2 s from now.
    void show_lose_panel();
    void hide_ingame_panel();
    /// The corner's coin counter shows this balance (the win panel pays into it).
    void show_coins(int coins);
    /// The boost leaves the screen once the hero has finished (it would hide the podium walk).
    void hide_boost();
    /// The boost button: asks the ads controller for a speed-up video, when there is one.
    void PressTangSpeed();
    /// A speed-up video paid out: the hero runs at 18 and the button cools down for 20 s.
    void RewardSpeedUp_VideAds();
    /// Which hero picture the unlock popup shows after this level, or -1.
    int GetIndexExistUnlockPlayer();
    /// Paces the full-screen ad shown at a race end (at most one per 30 s).
    void ShowFullAds();

    /// The opponents' name reveal; ends by starting the race.
    Routine random_flags_names();

private:
    Routine win_panel_wait();
    Routine Lose_panel_wait();
    void hide_race_controls();
    void refresh_boost_button();
    void show_identity(size_t i, const AiDetails& d);
    void request_interstitial();
    /// The sound manager's effect of that name (a stage done, a race won or lost), if any.
    static void play_sound(const std::string& name);
};
