#pragma once
// GoogleAdsController: the game's only gateway to the ad network. It lives on an object of the
// first scene for the whole run (a later copy destroys itself), loads one ad of each format once
// the network has initialised, reloads the interstitial, the rewarded video and the app-open ad
// after each one has been shown, and pays a rewarded video to the screen that asked for it.
// Screens never talk to the network themselves.
//
// Every reaction to a network event runs on the main thread (MainThreadQueue), in the frame
// after the event: the network raises its events on a worker thread.
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/TypeRegistry.h"

class BannerView;
class InterstitialAd;
class RewardedAd;
class AppOpenAd;

/// What the next earned reward pays for.
enum class TYPEREWARDVIDEO : int { NONE = 0, X3COIN = 1, SPEEDUP = 2, ADDCOIN = 3 };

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

    void RequestBanner();
    /// Shows the current banner; nothing when there is none.
    void ShowBanner();
    /// Hides the current banner; nothing when there is none.
    void HideBanner();
    void DestroyBannerAd();

    void RequestInterstitial();
    /// Shows the interstitial when one has loaded; otherwise logs that it is not ready.
    void ShowInterstitial();
    void DestroyInterstitialAd();

    void CreateAndLoadRewardedAd();
    /// Shows the rewarded video when one has loaded; otherwise logs that none is.
    void ShowRewardedAd();

    void RequestAndLoadAppOpenAd();
    /// Shows the stored app-open ad; nothing while one shows or when none is stored.
    void ShowAppOpenAd();

    /// True when a rewarded video has loaded and can be shown now (the video buttons read it).
    bool IsRewardedReady() const;
    /// The asking screens' one call: sets the payout target and asks for the video.
    static void ShowRewardedFor(TYPEREWARDVIDEO target);
    /// The race start's call: shows the banner when the controller exists.
    static void ShowBannerIfAny();
    /// The shop's and the bonus level's call: hides the banner when the controller exists.
    static void HideBannerIfAny();
    /// The race end's and the bonus result's call: asks for the interstitial when the controller
    /// exists.
    static void ShowInterstitialIfAny();
};
