#include "services/GoogleAdsController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

void GoogleAdsController::awake() {
    if (instance && instance.get() != this) {
        World::current().destroy(game_object());
        return;
    }
    instance = this;
    World::current().dont_destroy_on_load(game_object());
}

void GoogleAdsController::RequestBanner() {}
void GoogleAdsController::ShowBanner() {}
void GoogleAdsController::HideBanner() {}
void GoogleAdsController::DestroyBannerAd() {}
void GoogleAdsController::RequestInterstitial() {}
void GoogleAdsController::ShowInterstitial() {
    Log::info("Google Ads: Interstitial is not ready yet.");
}
void GoogleAdsController::DestroyInterstitialAd() {}
void GoogleAdsController::CreateAndLoadRewardedAd() {}
void GoogleAdsController::ShowRewardedAd() {
    Log::info("Not Create And Load RewardedAd");
}
void GoogleAdsController::RequestAndLoadAppOpenAd() {}
void GoogleAdsController::ShowAppOpenAd() {}

bool GoogleAdsController::IsRewardedReady() const {
    return false;
}

void GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO target) {
    if (!instance) return;
    instance->currentTYPEREWARDVIDEO = target;
    instance->ShowRewardedAd();
}

void GoogleAdsController::ShowBannerIfAny() {
    if (instance) instance->ShowBanner();
}

void GoogleAdsController::HideBannerIfAny() {
    if (instance) instance->HideBanner();
}

void GoogleAdsController::ShowInterstitialIfAny() {
    if (instance) instance->ShowInterstitial();
}
