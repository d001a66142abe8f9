#pragma once
// ListenedFullScreenAd: the events the interstitial and the rewarded ad share (loaded, failed to
// load, opening, closed, failed to show, impression), raised at the overlay's moments.
#include "platform/ads/FullScreenAd.h"

namespace kv {

class ListenedFullScreenAd : public FullScreenAd {
public:
    AdEvent<> on_ad_loaded;
    AdEvent<AdError> on_ad_failed_to_load;
    AdEvent<> on_ad_opening;
    AdEvent<> on_ad_closed;
    AdEvent<AdError> on_ad_failed_to_show;
    AdEvent<> on_ad_did_record_impression;

    /// Loads an ad; on_ad_loaded or on_ad_failed_to_load follows after the latency.
    void load_ad(const AdRequest& request) { start_load(request); }
    /// Shows the loaded ad; on_ad_failed_to_show when it cannot.
    void show() { present(); }

protected:
    using FullScreenAd::FullScreenAd;

private:
    void load_finished(const std::optional<AdError>& error) override {
        if (error)
            raise_event(on_ad_failed_to_load, *error);
        else
            raise_event(on_ad_loaded);
    }
    void presented() override { raise_event(on_ad_opening); }
    void failed_to_present(const AdError& e) override { raise_event(on_ad_failed_to_show, e); }
    void impression() override { raise_event(on_ad_did_record_impression); }
    void dismissed() override { raise_event(on_ad_closed); }
};

}  // namespace kv
