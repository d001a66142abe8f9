/*
 * Start-up raises the stored start counter and launches a six-second routine that leaves the
 * scene, while each frame checks whether the app-open ad can be requested. The counter is written
 * before update() reads it, so the gate compares a value that already includes this start.
 */
#include "flow/SplashControl.h"

#include "flow/LoadingControl.h"
#include "flow/StoreKeys.h"
#include "platform/core/Trace.h"
#include "platform/store/Prefs.h"
#include "services/GoogleAdsController.h"

#include <nlohmann/json.hpp>
#include "game/EngineNames.h"

void SplashControl::start() {
    const int count = Prefs::get_int(StoreKeys::COUNT_OPEN_ADS, 0) + 1;
    Prefs::set_int(StoreKeys::COUNT_OPEN_ADS, count);
    Trace::event("app_start", {{"CountOpenAds", count}});
    start_routine(waitLoadGame());
}

void SplashControl::update() {
    // The first start of the app never shows the app-open ad.
    if (Prefs::get_int(StoreKeys::COUNT_OPEN_ADS, 0) < 2) return;
    GoogleAdsController* ads = GoogleAdsController::instance.get();
    // Until the ad object exists the check repeats each frame; the flag then stops a second
    // request.
    if (ads && ads->appOpenAd && !ShowedOpenAppAds) {
        ads->ShowAppOpenAd();
        ShowedOpenAppAds = true;
    }
}

Routine SplashControl::waitLoadGame() {
    co_await wait_seconds(6.0);
    LoadingControl::go_to_loading(TYPE_LOADING::GAME_PLAY);
}
