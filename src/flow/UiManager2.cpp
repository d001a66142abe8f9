/*
 * Drives the race scene's screens from the name field to the result panels. start() fills the
 * labels from stored progress, then BTN_Play records the name and launches random_flags_names,
 * which hands out the opponents' identities and ends by opening the race. Results arrive through
 * show_win_panel and show_lose_panel, whose routines wait, run the ad pacing in ShowFullAds and
 * swap the race controls for a panel. The speed boost runs beside this: RewardSpeedUp_VideAds sets
 * isTangSpeed, and update() runs the cooldown until it clears the flag again.
 */
#include "flow/UiManager2.h"

#include "flow/RewardedVideo.h"

#include <nlohmann/json.hpp>

#include "flow/AdPacing.h"
#include "flow/GameManager.h"
#include "flow/LoadingControl.h"
#include "flow/RaceLinks.h"
#include "flow/SoundManager.h"
#include "flow/StoreKeys.h"
#include "flow/UnlockPlayerControl.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/store/Prefs.h"
#include "services/GoogleAdsController.h"

void UiManager2::describe(TypeInfo<UiManager2>& t) {
    // State the class builds while running, such as sub_count, player and the two ai_players_scene
    // lists, is not registered here.
    t.field("from", &UiManager2::from)
        .field("to", &UiManager2::to)
        .field("level_nbr", &UiManager2::level_nbr)
        .field("coincorner", &UiManager2::coincorner)
        .field("input", &UiManager2::input)
        .field("player_name", &UiManager2::player_name)
        .field("start_game", &UiManager2::start_game)
        .field("MyPlayer_name", &UiManager2::MyPlayer_name)
        .field("MyPlayer", &UiManager2::MyPlayer)
        .field("Unlock_Player_Panel", &UiManager2::Unlock_Player_Panel)
        .field("win_panel", &UiManager2::win_panel)
        .field("lose_panel", &UiManager2::lose_panel)
        .field("ingame_panel", &UiManager2::ingame_panel)
        .field("joystick", &UiManager2::joystick)
        .field("progress_levels_3", &UiManager2::progress_levels_3)
        .field("progres_bar_3", &UiManager2::progres_bar_3)
        .field("ai_players_UI", &UiManager2::ai_players_UI)
        .field("players_Details", &UiManager2::players_Details)
        .field("timeTangSpeed", &UiManager2::timeTangSpeed)
        .field("HPTangSpeed", &UiManager2::HPTangSpeed)
        .field("TangSpeed_Btn", &UiManager2::TangSpeed_Btn)
        .method("BTN_Play", &UiManager2::BTN_Play)
        .method("BTN_Retry", &UiManager2::BTN_Retry)
        .method("BTN_Next", &UiManager2::BTN_Next)
        .method("btn_skin", &UiManager2::btn_skin)
        .method("increase_sublevel", &UiManager2::increase_sublevel)
        .method("show_win_panel", &UiManager2::show_win_panel)
        .method("show_lose_panel", &UiManager2::show_lose_panel)
        .method("hide_ingame_panel", &UiManager2::hide_ingame_panel)
        .method("PressTangSpeed", &UiManager2::PressTangSpeed)
        .method("RewardSpeedUp_VideAds", &UiManager2::RewardSpeedUp_VideAds);
}

namespace {
void set_label(const Ref<Text>& label, const std::string& s) {
    if (label) label->text = s;
}
// The text label on an object, or null.
Text* label_on(GameObject* go) {
    return go ? go->get_component<Text>() : nullptr;
}
// The n-th child of an object, or null.
GameObject* child(GameObject* go, size_t n) {
    // A null object gives null back, so calls can be nested: label_on(child(field, 0)) is null
    // when either link is missing.
    if (!go || n >= go->transform()->children().size()) return nullptr;
    return go->transform()->children()[n]->game_object();
}
}  // namespace

void UiManager2::awake() {
    // The screen of an earlier scene is gone with it; a second one in the same scene is ignored.
    if (!instance) instance = this;
}

void UiManager2::start() {
    // Comes before the manager check, so the boost button gets its state even when start() returns
    // early.
    refresh_boost_button();
    if (!GameManager::exists_for("UiManager2")) return;
    GameManager& gm = *GameManager::instance;
    set_label(coincorner, std::to_string(gm.getcoin()));
    ctr_script = RaceLinks::find_control_game();
    if (progres_bar_3) progres_bar_3->set_active(true);
    if (start_game) start_game->set_active(true);
    // BTN_Play sets is_start_play; once it is set, the name kept in the manager goes back into the
    // label, the input field and that field's first child.
    if (gm.is_start_play) {
        if (Text* t = label_on(player_name.get())) t->text = gm.player_name;
        if (GameObject* field = child(start_game.get(), 0)) {
            if (auto* f = field->get_component<InputField>()) f->set_text(gm.player_name);
            if (Text* t = label_on(child(field, 0))) t->text = gm.player_name;
        }
    }
    // The stored level counts from 0 and the labels from 1: a stored 4 shows "LEVEL 5", with the
    // progress bar running from 5 to 6.
    const int level = gm.getlevel();
    set_label(level_nbr, "LEVEL " + std::to_string(level + 1));
    set_label(from, std::to_string(level + 1));
    set_label(to, std::to_string(level + 2));
    player = GameObject::find_with_tag("Player");
    Trace::event("start_screen", {{"level", level_nbr ? level_nbr->text : ""}});
}

void UiManager2::BTN_Play(GameObject* btn) {
    if (!GameManager::exists_for("UiManager2")) return;
    // Hiding the button also keeps a second press from starting a second reveal, which would share
    // players_Details and the label lists with the first.
    if (btn) btn->set_active(false);
    GameManager& gm = *GameManager::instance;
    gm.is_start_play = true;
    const std::string typed = input ? input->text : "";
    if (!typed.empty()) {
        set_label(MyPlayer_name, typed);
        if (Text* t = label_on(player_name.get())) t->text = typed;
        gm.player_name = typed;
    } else {
        if (Text* t = label_on(player_name.get())) t->text = "YOU";
        gm.player_name = "YOU";
    }
    Trace::event("play", {{"player_name", gm.player_name}});
    start_routine(random_flags_names());
}

void UiManager2::BTN_Retry() {
    LoadingControl::go_to_loading(TYPE_LOADING::GAME_PLAY);
}

void UiManager2::BTN_Next() {
    if (!GameManager::exists_for("UiManager2")) return;
    GameManager& gm = *GameManager::instance;
    // The level is raised before the loading scene is requested, so the next race screen reads the
    // new number. BTN_Retry leaves this step out and so replays the same level.
    gm.setLevel(gm.getlevel() + 1);
    Trace::event("level_changed", {{"level_general", gm.getlevel()}});
    LoadingControl::go_to_loading(TYPE_LOADING::GAME_PLAY);
}

void UiManager2::btn_skin() {
    LoadingControl::go_to_loading(TYPE_LOADING::SHOP);
}

void UiManager2::increase_sublevel() {
    // sub_count is both the number of marks shown and the index of the next one. With three marks,
    // a fourth call logs and returns without a sound.
    if (sub_count >= int(progress_levels_3.size())) {
        Log::errorf("UiManager2 on '{}': no progress mark {} (progress_levels_3 holds {})",
                    game_object()->name(), sub_count, progress_levels_3.size());
        return;
    }
    // An empty slot still counts, so later stages keep their own marks.
    if (progress_levels_3[sub_count]) progress_levels_3[sub_count]->set_active(true);
    sub_count++;
    play_sound("stage_done");
}

void UiManager2::show_win_panel() {
    // read_level() is called on the class, not on an instance, so the result is traced without the
    // exists_for check made elsewhere. The + 1 turns the stored level into the shown one.
    Trace::event("race_result", {{"result", "win"}, {"level", GameManager::read_level() + 1}});
    play_sound("win");
    start_routine(win_panel_wait());
}

void UiManager2::show_lose_panel() {
    Trace::event("race_result", {{"result", "lose"}, {"level", GameManager::read_level() + 1}});
    play_sound("lose");
    start_routine(Lose_panel_wait());
}

void UiManager2::play_sound(const std::string& name) {
    if (SoundManager* s = SoundManager::instance.get()) s->Play(name);
}

void UiManager2::hide_ingame_panel() {
    if (ingame_panel) ingame_panel->set_active(false);
}

void UiManager2::show_coins(int coins) {
    set_label(coincorner, std::to_string(coins));
}

void UiManager2::hide_boost() {
    if (TangSpeed_Btn) TangSpeed_Btn->game_object()->set_active(false);
}

void UiManager2::hide_race_controls() {
    if (ingame_panel) ingame_panel->set_active(false);
    if (joystick) joystick->set_active(false);
}

Routine UiManager2::win_panel_wait() {
    co_await wait_seconds(kWinWait);
    ShowFullAds();
    hide_race_controls();
    if (win_panel) win_panel->set_active(true);
    // BTN_Next has not raised the level yet, so this still looks up the race just won.
    const int index = GetIndexExistUnlockPlayer();
    if (index != -1 && Unlock_Player_Panel) {
        Unlock_Player_Panel->set_active(true);
        if (auto* popup = Unlock_Player_Panel->get_component<UnlockPlayerControl>()) {
            // The index must be set before ReloadUIPlayerUnlock, which reads it to choose the
            // picture.
            popup->indexPlayerUnlock = index;
            popup->ReloadUIPlayerUnlock();
        }
    }
}

Routine UiManager2::Lose_panel_wait() {
    co_await wait_seconds(kLoseWait);
    ShowFullAds();
    hide_race_controls();
    if (lose_panel) lose_panel->set_active(true);
}

int UiManager2::GetIndexExistUnlockPlayer() {
    // Milestones are listed as shown level numbers, hence the + 1: a stored level of 2 is shown as
    // 3, which sits at index 1. A stored 1 is shown as 2, which is not listed, and gives -1.
    return unlock_milestone_index(GameManager::read_level() + 1);
}

void UiManager2::request_interstitial() {
    // Without an ads controller only the request is skipped; the pacing keys are written all
    // the same.
    GoogleAdsController::ShowInterstitialIfAny();
}

void UiManager2::ShowFullAds() {
    // Zero means no race-end ad has been requested yet, so the first goes out without waiting. The
    // key is then set to 1 as a flag, not counted up.
    if (Prefs::get_int(StoreKeys::COUNT_SHOW_ADS_WIN, 0) == 0) {
        Log::info("Show Full ads");
        request_interstitial();
        Prefs::set_int(StoreKeys::COUNT_SHOW_ADS_WIN, 1);
        Prefs::set_string(StoreKeys::DATE_CHECK_ADS_WIN, AdPacing::format_stamp(AdPacing::now()));
        return;
    }
    const std::string stored = Prefs::get_string(StoreKeys::DATE_CHECK_ADS_WIN, "");
    auto last = AdPacing::parse_stamp(stored);
    // The current time goes through the same formatting and parsing as the stored stamp, so both
    // ends of the subtraction have the same resolution and now_text can be stored as it is.
    const std::string now_text = AdPacing::format_stamp(AdPacing::now());
    auto now = AdPacing::parse_stamp(now_text);
    // An empty stamp (the app stopped between the counter's write and the stamp's) or an
    // unreadable one would stop race-end ads for good: start the pacing again from now.
    if (!last || !now) {
        Log::errorf("DateCheckAds_Win holds '{}', which is not a time stamp; pacing restarts now",
                    stored);
        Prefs::set_string(StoreKeys::DATE_CHECK_ADS_WIN, now_text);
        return;
    }
    // Seconds, negative when the stamp lies ahead: a stamp 60 s in the future gives -60, which is
    // within the one-day limit and below the interval, so nothing is requested and the stamp
    // stays.
    const double elapsed = std::difftime(*now, *last);
    // A stamp far ahead was written while the device clock was wrong; waiting for it would
    // mean no ad for days. A small step back of the clock still waits, as the rule says.
    if (-elapsed > AdPacing::kMostAhead) {
        Log::errorf("DateCheckAds_Win holds '{}', more than a day ahead; pacing restarts now",
                    stored);
        Prefs::set_string(StoreKeys::DATE_CHECK_ADS_WIN, now_text);
        return;
    }
    // The stamp moves only along with a request, so race ends inside the interval don't push the
    // next ad back. With 30 s between ads, race ends at 0, 20 and 35 s request one at 0 and at 35.
    if (elapsed >= AdPacing::kRaceEndInterval) {
        Log::info("Show Full ads win");
        request_interstitial();
        Prefs::set_string(StoreKeys::DATE_CHECK_ADS_WIN, now_text);
    }
    Log::infof("Second show ads: {}", elapsed);
}

void UiManager2::PressTangSpeed() {
    GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO::SPEEDUP);
}

void UiManager2::RewardSpeedUp_VideAds() {
    isTangSpeed = true;
    // Zeroing the clock makes a payout during a running cooldown start that cooldown over.
    currentTimeSpeed = 0.0f;
    if (HPTangSpeed) HPTangSpeed->set_fill_amount(0.0f);
    // Takes effect at once; from the next update() on, refresh_boost_button keeps the button off
    // while isTangSpeed is set.
    if (TangSpeed_Btn) TangSpeed_Btn->interactable = false;
    RaceLinks::set_hero_speed(player.get(), kBoostSpeed);
}

void UiManager2::update() {
    if (isTangSpeed) {
        currentTimeSpeed += Time::delta_time();
        // Testing for the end first means a timeTangSpeed of 0 finishes the cooldown instead of
        // becoming a divisor below. Otherwise the bar shows the share that has passed: 5 s of 20 s
        // gives 0.25.
        if (currentTimeSpeed >= timeTangSpeed) {
            if (HPTangSpeed) HPTangSpeed->set_fill_amount(1.0f);
            currentTimeSpeed = 0.0f;
            isTangSpeed = false;
        } else if (HPTangSpeed) {
            HPTangSpeed->set_fill_amount(currentTimeSpeed / timeTangSpeed);
        }
    }
    refresh_boost_button();
}

void UiManager2::refresh_boost_button() {
    // The boost offers a video: it can be pressed only while one is ready, and not while the
    // boost cools down. Otherwise it shows dimmed.
    if (TangSpeed_Btn) TangSpeed_Btn->interactable = !isTangSpeed && RewardedVideo::ready();
}

void UiManager2::show_identity(size_t i, const AiDetails& d) {
    // Each list is checked against its own length, because the scene labels have one slot per
    // opponent while the cards are as many as the scene supplies. A missing card stays null
    // through child() and label_on().
    if (i < ai_players_scene.size() && ai_players_scene[i]) ai_players_scene[i]->text = d.name;
    if (i < ai_players_scene_flag.size() && ai_players_scene_flag[i])
        ai_players_scene_flag[i]->sprite = d.flag;
    GameObject* card = i < ai_players_UI.size() ? ai_players_UI[i].get() : nullptr;
    if (Text* t = label_on(child(card, 0))) t->text = d.name;
    if (GameObject* f = child(card, 1))
        if (auto* img = f->get_component<Image>()) img->sprite = d.flag;
}

Routine UiManager2::random_flags_names() {
    std::vector<RaceLinks::Opponent> opponents = RaceLinks::find_opponents();
    // Both lists get one slot per opponent, so index i means the same opponent in the labels, the
    // flags and the cards.
    ai_players_scene.assign(opponents.size(), nullptr);
    ai_players_scene_flag.assign(opponents.size(), nullptr);
    for (size_t i = 0; i < opponents.size(); ++i) {
        ai_players_scene_flag[i] = opponents[i].flag;
        ai_players_scene[i] = opponents[i].name;
    }
    if (ai_players_UI.size() < opponents.size())
        Log::errorf("UiManager2 on '{}': {} opponents but only {} cards in ai_players_UI",
                    game_object()->name(), opponents.size(), ai_players_UI.size());
    if (MyPlayer) MyPlayer->set_active(true);
    for (size_t i = 0; i < opponents.size(); ++i) {
        // The card and flag are turned on before the pool is checked, so an opponent left without
        // an identity still appears.
        if (i < ai_players_UI.size() && ai_players_UI[i]) ai_players_UI[i]->set_active(true);
        if (ai_players_scene_flag[i]) ai_players_scene_flag[i]->game_object()->set_active(true);
        const int n = int(players_Details.size());
        // Each position swaps with one at or after it, shuffling the pool afresh for every
        // opponent. The upper bound n has to be exclusive, since the result is used as an index.
        for (int p = 0; p < n; ++p)
            std::swap(players_Details[p], players_Details[Random::range(p, n)]);
        if (n == 0) continue;  // an empty pool leaves the card as the scene set it
        // k is both the pick and the length of the show: entries 0 to k appear one per beat, and
        // the last one stays. With k = 3, four identities pass in 0.4 s. Nothing else may resize
        // players_Details during these waits, or k could point past its end.
        const int k = Random::range(0, n);
        for (int j = 0; j <= k; ++j) {
            co_await wait_seconds(kRouletteBeat);
            show_identity(i, players_Details[size_t(j)]);
        }
        Trace::event("opponent_named", {{"name", players_Details[size_t(k)].name}});
        // Removing the pick keeps it from going to a later opponent. Eight identities and three
        // opponents leave five; with fewer identities than opponents, the pool runs out and the
        // rest take the continue above.
        players_Details.erase(players_Details.begin() + k);
    }
    // The pause keeps the last identity in view before the start screen gives way to the race
    // controls.
    co_await wait_seconds(kRevealPause);
    RaceLinks::instantiate_all_dumbels(ctr_script);
    if (start_game) start_game->set_active(false);
    if (ingame_panel) ingame_panel->set_active(true);
    if (joystick) joystick->set_active(true);
}
