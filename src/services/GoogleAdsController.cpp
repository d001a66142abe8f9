/*
 * Creates, shows and replaces ads of four formats and turns an earned reward into a payout. awake
 * claims the shared instance and starts the network, whose initialisation callback queues the
 * first request of each format. Event handlers that change the controller post their work to the
 * main thread, so its members need no lock there. A payout goes to whatever currentTYPEREWARDVIDEO
 * holds when the reward is handled, so the target must be set before the video is shown, as
 * ShowRewardedFor does.
 */
#include "services/GoogleAdsController.h"

#include <nlohmann/json.hpp>

#include "flow/UiManager2.h"
#include "flow/WinPanel.h"
#include "game/EngineNames.h"
#include "platform/ads/AdNetwork.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "shop/ShopController.h"

namespace {
// Hands `work` to the main thread for the next frame, if the controller still lives then.
template <typename F>
void on_main_thread(const Ref<GoogleAdsController>& self, F work) {
    // The Ref is resolved when the queued work runs, not when it is posted; a controller destroyed
    // in between gives null and the work is dropped.
    MainThreadQueue::post([self, work] {
        if (GoogleAdsController* c = self.get()) work(*c);
    });
}

const std::string& unit(AdFormat format) {
    return AdNetwork::settings().of(format).unit_id;
}
}  // namespace

const char* reward_target_name(TYPEREWARDVIDEO t) {
    switch (t) {
        case TYPEREWARDVIDEO::NONE: return "NONE";
        case TYPEREWARDVIDEO::X3COIN: return "X3COIN";
        case TYPEREWARDVIDEO::SPEEDUP: return "SPEEDUP";
        case TYPEREWARDVIDEO::ADDCOIN: return "ADDCOIN";
    }
    // Reached only by a value outside the four enumerators, such as one cast from an int. The
    // switch has no default, so a compiler can warn when a new enumerator gets no case.
    return "NONE";
}

void GoogleAdsController::awake() {
    // A later copy leaves before it touches the instance or initialises the network, so the first
    // controller keeps its loaded ads.
    if (instance && instance.get() != this) {
        World::current().destroy(game_object());
        return;
    }
    instance = this;
    MobileAds::set_ios_app_pause_on_background(true);
    MobileAds::set_request_configuration(RequestConfiguration{ChildDirectedTreatment::unspecified});
    const Ref<GoogleAdsController> self(this);
    // The first requests wait for this callback, so awake itself asks for no ad. The callback
    // captures a Ref rather than `this`, because the object may be gone by the time it comes.
    MobileAds::initialize([self](const InitializationStatus&) {
        on_main_thread(self, [](GoogleAdsController& c) {
            c.RequestBanner();
            // Must follow RequestBanner: before it, bannerView is null and HideBanner would do
            // nothing.
            c.HideBanner();
            c.RequestInterstitial();
            c.CreateAndLoadRewardedAd();
            c.RequestAndLoadAppOpenAd();
        });
    });
    // Other scenes reach the ads through `instance`, so the object has to survive scene changes.
    World::current().dont_destroy_on_load(game_object());
}

void GoogleAdsController::RequestBanner() {
    // Assigning the new banner only lets go of the pointer; the old view is destroyed explicitly
    // first.
    if (bannerView) bannerView->destroy();
    bannerView = BannerView::create(unit(AdFormat::banner),
                                    AdSize::anchored_adaptive(AdSize::kFullWidth,
                                                              AdOrientation::portrait),
                                    AdPosition::bottom);
    bannerView->load_ad(AdRequest{});
}

void GoogleAdsController::ShowBanner() {
    if (bannerView) bannerView->show();
}

void GoogleAdsController::HideBanner() {
    if (bannerView) bannerView->hide();
}

void GoogleAdsController::DestroyBannerAd() {
    if (bannerView) bannerView->destroy();
    // With the pointer cleared, ShowBanner and HideBanner do nothing until RequestBanner makes a
    // new view.
    bannerView = nullptr;
}

void GoogleAdsController::RequestInterstitial() {
    if (interstitial) interstitial->destroy();
    interstitial = InterstitialAd::create(unit(AdFormat::interstitial));
    const Ref<GoogleAdsController> self(this);
    // Handlers belong to one ad object, so each replacement gets its own, attached before load_ad.
    // Closing the ad calls this method again, which destroys the closed ad and loads the next.
    interstitial->on_ad_closed += [self] {
        on_main_thread(self, [](GoogleAdsController& c) { c.RequestInterstitial(); });
    };
    interstitial->load_ad(AdRequest{});
}

void GoogleAdsController::ShowInterstitial() {
    // A call that comes too early is not remembered: an ad that finishes loading later waits for
    // the next call.
    if (interstitial && interstitial->is_loaded())
        interstitial->show();
    else
        Log::info("Google Ads: Interstitial is not ready yet.");
}

void GoogleAdsController::DestroyInterstitialAd() {
    if (interstitial) interstitial->destroy();
    interstitial = nullptr;
}

void GoogleAdsController::CreateAndLoadRewardedAd() {
    rewardedAd = RewardedAd::create(unit(AdFormat::rewarded));
    const Ref<GoogleAdsController> self(this);
    // Reward and close are separate events. An ad that closes without raising the reward event
    // pays nothing, yet it is still replaced by a new one.
    rewardedAd->on_user_earned_reward += [self](const AdReward&) {
        on_main_thread(self, [](GoogleAdsController& c) { c.PayReward(); });
    };
    rewardedAd->on_ad_closed += [self] {
        on_main_thread(self, [](GoogleAdsController& c) { c.CreateAndLoadRewardedAd(); });
    };
    rewardedAd->load_ad(AdRequest{});
}

void GoogleAdsController::ShowRewardedAd() {
    if (rewardedAd && rewardedAd->is_loaded())
        rewardedAd->show();
    else
        Log::info("Not Create And Load RewardedAd");
}

void GoogleAdsController::RequestAndLoadAppOpenAd() {
    const Ref<GoogleAdsController> self(this);
    AppOpenAd::load(unit(AdFormat::app_open), AdOrientation::portrait, AdRequest{},
                    [self](std::shared_ptr<AppOpenAd> ad, const std::optional<AdError>& error) {
                        // A failed load leaves appOpenAd as it was.
                        if (error) return;
                        // The lambda holds its own shared_ptr, which keeps the ad alive until the
                        // main thread stores it.
                        on_main_thread(self, [ad](GoogleAdsController& c) { c.appOpenAd = ad; });
                    });
}

void GoogleAdsController::ShowAppOpenAd() {
    if (isShowingAppOpenAd || !appOpenAd) return;
    // Listen once per ad: a second show of the same ad must not double every reaction.
    if (listened_app_open_.lock() != appOpenAd) {
        // Held weakly, so this record does not keep a dismissed ad alive. Once that ad is gone
        // lock() gives null, which differs from the non-null appOpenAd, and the next ad gets its
        // listeners.
        listened_app_open_ = appOpenAd;
        const Ref<GoogleAdsController> self(this);
        appOpenAd->on_ad_did_dismiss_full_screen_content += [self] {
            on_main_thread(self, [](GoogleAdsController& c) {
                // The flag and the pointer are cleared before the new load, so ShowAppOpenAd does
                // nothing until the next ad has been stored.
                c.isShowingAppOpenAd = false;
                c.appOpenAd = nullptr;
                c.RequestAndLoadAppOpenAd();
            });
        };
        appOpenAd->on_ad_failed_to_present_full_screen_content += [self](const AdError&) {
            on_main_thread(self, [](GoogleAdsController& c) {
                c.isShowingAppOpenAd = false;
                c.appOpenAd = nullptr;
            });
        };
        appOpenAd->on_ad_did_present_full_screen_content += [self] {
            on_main_thread(self, [](GoogleAdsController& c) {
                c.isShowingAppOpenAd = true;
                Log::info("AppOpenAd presented.");
            });
        };
        appOpenAd->on_ad_did_record_impression += [self] {
            on_main_thread(self,
                           [](GoogleAdsController&) { Log::info("AppOpenAd recorded an impression."); });
        };
        appOpenAd->on_paid_event += [](const AdValue&) {};
    }
    appOpenAd->show();
}

// Looks up the live instance of the screen the target names and calls its reward method. `paid`
// stays false when that screen no longer exists: SPEEDUP without a UiManager2 pays nobody and is
// traced as ad_reward_unpaid with target "SPEEDUP".
void GoogleAdsController::PayReward() {
    const TYPEREWARDVIDEO target = currentTYPEREWARDVIDEO;
    const char* name = reward_target_name(target);
    bool paid = false;
    switch (target) {
        // The target is still NONE if ShowRewardedAd was called directly before any screen set
        // one; the reward is then traced as unpaid.
        case TYPEREWARDVIDEO::NONE:
            break;
        case TYPEREWARDVIDEO::X3COIN:
            if (WinPanel* panel = WinPanel::instance.get()) {
                panel->RewardX3Coin_VideoAds();
                paid = true;
            }
            break;
        case TYPEREWARDVIDEO::SPEEDUP:
            if (UiManager2* screen = UiManager2::instance.get()) {
                screen->RewardSpeedUp_VideAds();
                paid = true;
            }
            break;
        case TYPEREWARDVIDEO::ADDCOIN:
            if (ShopController* shop = ShopController::instance.get()) {
                shop->RewardAddCoin_VideoAds();
                paid = true;
            }
            break;
    }
    if (paid)
        Trace::event("ad_reward_paid", {{"format", "rewarded"}, {"target", name}});
    else
        Trace::event("ad_reward_unpaid", {{"format", "rewarded"}, {"target", name}});
}

bool GoogleAdsController::IsRewardedReady() {
    // The tests run left to right, so neither a missing controller nor a missing ad is
    // dereferenced.
    return instance && instance->rewardedAd && instance->rewardedAd->is_loaded();
}

void GoogleAdsController::ShowRewardedFor(TYPEREWARDVIDEO target) {
    if (!instance) return;
    // Set before showing, because PayReward reads it only when the reward arrives. It changes even
    // if no video is loaded, and then names the latest asker.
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
    // Goes through ShowInterstitial, so an ad that has not loaded yet is only logged and the
    // caller carries on.
    if (instance) instance->ShowInterstitial();
}
