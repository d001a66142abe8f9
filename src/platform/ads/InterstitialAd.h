#pragma once
// InterstitialAd: a full-screen ad between two moments of play, closable after a few seconds
// (settings: ads.interstitial.close_after, at most 5 s).
#include "platform/ads/ListenedFullScreenAd.h"

namespace kv {

class InterstitialAd : public ListenedFullScreenAd {
public:
    /// A new, unloaded interstitial for an ad unit.
    static std::shared_ptr<InterstitialAd> create(std::string unit_id) {
        return std::shared_ptr<InterstitialAd>(new InterstitialAd(std::move(unit_id)));
    }
    double close_after() const override { return AdNetwork::settings().interstitial_close_after; }

private:
    explicit InterstitialAd(std::string unit_id)
        : ListenedFullScreenAd(AdFormat::interstitial, std::move(unit_id)) {}
};

}  // namespace kv
