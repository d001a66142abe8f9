#pragma once
// MobileAds: the ad network's front door, as the game expects of a phone's ad SDK: global
// options, then initialise with a completion callback (raised on the network's worker thread;
// hand the work to the main thread with MainThreadQueue::post). The ad objects are
// BannerView, InterstitialAd, RewardedAd and AppOpenAd.
#include <functional>

#include "platform/ads/AdTypes.h"

namespace kv {

class MobileAds {
public:
    /// Whether the app pauses while a full-screen ad covers it on iOS; no effect elsewhere.
    static void set_ios_app_pause_on_background(bool pause) { options().ios_pause = pause; }
    static bool ios_app_pause_on_background() { return options().ios_pause; }
    /// Options applied to every later request.
    static void set_request_configuration(const RequestConfiguration& c) { options().config = c; }
    static const RequestConfiguration& request_configuration() { return options().config; }
    /// Starts the network (reading the "ads" settings); `on_complete` is raised on the worker.
    static void initialize(std::function<void(const InitializationStatus&)> on_complete);
    /// Forgets the options (a new run of the app).
    static void reset() { options() = Options{}; }

private:
    struct Options {
        bool ios_pause = false;
        RequestConfiguration config;
    };
    // The options of the current world's run.
    static Options& options();
};

}  // namespace kv
