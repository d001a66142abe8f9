/*
 * Passes two shop requests to the ads controller if its header exists at compile time. Without it,
 * hiding the banner does nothing and asking for a video only logs.
 */
#include "shop/ShopAds.h"

#include "platform/core/Log.h"

#if __has_include("services/GoogleAdsController.h")
#include "services/GoogleAdsController.h"
// Defined only when the header is found, so the bodies below never name the controller type
// without its declaration.
#define KV_SHOP_HAS_ADS 1
#endif

namespace ShopAds {
void hide_banner() {
#ifdef KV_SHOP_HAS_ADS
    if (GoogleAdsController::instance) GoogleAdsController::instance->HideBanner();
#endif
}

void ask_for_coin_video() {
#ifdef KV_SHOP_HAS_ADS
    GoogleAdsController* ads = GoogleAdsController::instance.get();
    if (!ads) {
        Log::info("Not Create And Load RewardedAd");
        return;
    }
    // The target is set before the video is shown, because the payout reads it when the reward
    // arrives.
    ads->currentTYPEREWARDVIDEO = TYPEREWARDVIDEO::ADDCOIN;
    ads->ShowRewardedAd();
#else
    Log::info("Not Create And Load RewardedAd");
#endif
}
}  // namespace ShopAds
