#pragma once
// GoogleAdsController: the game's only gateway to the ad network. It lives on an object of the
// first scene for the whole run (a later copy destroys itself), loads one ad of each format once
// the network has initialised, reloads the interstitial, the rewarded video and the app-open ad
// after each one has been shown, and pays a rewarded video to the screen that asked for it.
// Screens never talk to the network themselves.
//
// The network raises its events on a worker thread; every reaction here that touches game state
// is handed to the main thread (MainThreadQueue) and runs at the start of the next frame.
#include <memory>

#include "game/EngineNames.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

/// What the next earned reward pays for.
enum class TYPEREWARDVIDEO : int { NONE = 0, X3COIN = 1, SPEEDUP = 2, ADDCOIN = 3 };

/// "NONE", "X3COIN", "SPEEDUP" or "ADDCOIN" (trace fields).
const char* reward_target_name(TYPEREWARDVIDEO t);

class GoogleAdsController : public Behaviour {
public:
    static inline Ref<GoogleAdsController> instance;

    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;
    /// Target of the next payout; set by the asking screen, never reset.
    TYPEREWARDVIDEO currentTYPEREWARDVIDEO = TYPEREWARDVIDEO::NONE;
    /// A loaded app-open ad ready to show (the splash reads it).
    std::shared_ptr<AppOpenAd> appOpenAd;
    bool isShowingAppOpenAd = false;

    static void describe(TypeInfo<GoogleAdsController>&) {}

    void awake() override;

    /// Replaces the banner by a new one, full width at the bottom, and loads it.
    void RequestBanner();
    /// Shows the current banner; nothing when there is none.
    void ShowBanner();
    /// Hides the current banner; nothing when there is none.
    void HideBanner();
    /// Destroys the current banner, if any.
    void DestroyBannerAd();

    /// Replaces the interstitial by a new one, which reloads when it closes, and loads it.
    void RequestInterstitial();
    /// Shows the interstitial when one has loaded; otherwise logs that it is not ready.
    void ShowInterstitial();
    /// Destroys the current interstitial, if any.
    void DestroyInterstitialAd();

    /// Makes a new rewarded ad, which pays on its reward and reloads when it closes; loads it.
    void CreateAndLoadRewardedAd();
    /// Shows the rewarded video when one has loaded; otherwise logs that none is.
    void ShowRewardedAd();

    /// Loads an app-open ad (portrait); a loaded one is kept in appOpenAd.
    void RequestAndLoadAppOpenAd();
    /// Shows the stored app-open ad; nothing while one shows or when none is stored.
    void ShowAppOpenAd();

    /// True when the controller exists and a rewarded video has loaded (the video buttons are
    /// live while it is).
    static bool IsRewardedReady();
    /// The asking screens' one call: sets the payout target and asks for the video.
    static void ShowRewardedFor(TYPEREWARDVIDEO target);
    /// The race start's call: shows the banner when the controller exists.
    static void ShowBannerIfAny();
    /// The shop's and the bonus level's call: hides the banner when the controller exists.
    static void HideBannerIfAny();
    /// The race end's and the bonus result's call: asks for the interstitial when the controller
    /// exists.
    static void ShowInterstitialIfAny();

private:
    /// The earned reward, on the main thread: pays the screen the current target names.
    void PayReward();
    std::weak_ptr<AppOpenAd> listened_app_open_;  // the app-open ad whose events are heard
};
