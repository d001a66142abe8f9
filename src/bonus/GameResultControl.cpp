/*
 * Settles a bonus run when its result panel starts: the run's coins are read from the runner,
 * added to the stored total and shown. Payment does not wait for PressNext, which handles the
 * level number and the change of scene.
 */
#include "bonus/GameResultControl.h"

#include <nlohmann/json.hpp>

#include "bonus/BonusTrace.h"
#include "bonus/ControlMusic.h"
#include "bonus/PlayerControl.h"
#include "flow/GameManager.h"
#include "flow/LoadingControl.h"
#include "flow/StoreKeys.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Trace.h"
#include "platform/store/Prefs.h"
#include "services/GoogleAdsController.h"

void GameResultControl::describe(TypeInfo<GameResultControl>& t) {
    t.field("Coin_Txt", &GameResultControl::Coin_Txt)
        .field("player", &GameResultControl::player)
        .method("PressNext", &GameResultControl::PressNext);
}

void GameResultControl::start() {
    ask_for_interstitial();
    const int run = player ? player->coinGame : 0;
    // The sum stops at the integer limit instead of wrapping to a negative total. A stored 100 and
    // a run of 30 give 130; without a runner the run counts as 0.
    const int total = math::saturating_add(Prefs::get_int(StoreKeys::COIN, 0), run);
    Prefs::set_int(StoreKeys::COIN, total);
    BonusTrace::paid(run, total);
    if (Coin_Txt) Coin_Txt->text = std::to_string(run);
    // The level's corner counter shows the stored total, which now holds the run.
    if (ControlMusic* chart = ControlMusic::instance.get())
        if (chart->Coin_Txt) chart->Coin_Txt->text = std::to_string(total);
}

void GameResultControl::ask_for_interstitial() {
    // Every bonus result asks for one, without the race's pacing.
    if (GoogleAdsController::instance) GoogleAdsController::instance->ShowInterstitial();
}

void GameResultControl::PressNext() {
    // An unset level reads as 0, so the first press stores 1. It is stored before the loading
    // scene is requested.
    const int level = Prefs::get_int(StoreKeys::LEVEL_GENERAL, 0) + 1;
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, level);
    Trace::event("level_changed", {{"level_general", level}});
    LoadingControl::go_to_loading(TYPE_LOADING::GAME_PLAY);
}
