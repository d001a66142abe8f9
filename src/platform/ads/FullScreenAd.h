#pragma once
// FullScreenAd: an ad that covers the whole screen while it shows (interstitial, rewarded,
// app-open). The house network draws it as an overlay (HouseAdOverlay) with a countdown and a
// close button; the game is paused while it covers the screen. An ad shows once: after it closes
// a new one must be loaded.
#include "platform/ads/AdBase.h"

namespace kv {

class FullScreenAd : public AdBase {
public:
    /// Seconds from the show until the close button appears; for a rewarded ad, the video's
    /// length (it pays when it has run that long).
    virtual double close_after() const = 0;
    /// True for a rewarded ad.
    virtual bool pays_reward() const { return false; }

protected:
    using AdBase::AdBase;
    /// Puts the ad on the screen, or raises its failed-to-show event when it has not loaded, has
    /// been shown already, or another full-screen ad covers the screen.
    void present();
    /// Marks the ad used and raises its failed-to-show event.
    void refuse(const AdError& error);
    void on_destroy() override;

    // The overlay's moments (main thread); each raises the format's own event.
    virtual void presented() = 0;
    virtual void failed_to_present(const AdError& error) = 0;
    virtual void impression() = 0;
    virtual void reward_earned(const AdReward&) {}
    virtual void paid(const AdValue&) {}
    virtual void dismissed() = 0;

private:
    friend class HouseAdOverlay;
};

}  // namespace kv
