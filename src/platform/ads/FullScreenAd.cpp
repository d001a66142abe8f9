/*
 * Decides whether a full-screen ad may take the screen, passing it to the overlay or raising its
 * failure event, and takes it off again when it is destroyed.
 */
#include "platform/ads/FullScreenAd.h"

#include <nlohmann/json.hpp>

#include "platform/ads/HouseAdOverlay.h"
#include "platform/core/Trace.h"

namespace kv {

void FullScreenAd::present() {
    // A destroyed ad stays silent: no trace and no failure event.
    if (state_ == State::destroyed) return;
    if (state_ != State::loaded) {
        const bool shown = state_ == State::used || state_ == State::showing;
        refuse({AdError::not_ready, shown ? "the ad has been shown already" : "the ad has not loaded"});
    } else if (HouseAdOverlay::showing()) {
        // The ad stays loaded: it can be shown once the screen is free again.
        Trace::event("ad_show_failed", {{"format", ad_format_name(format())},
                                        {"error", "another ad covers the screen"}});
        failed_to_present({AdError::another_showing, "another ad covers the screen"});
    } else {
        HouseAdOverlay::show(std::static_pointer_cast<FullScreenAd>(shared_from_this()));
    }
    AdNetwork::flush();
}

void FullScreenAd::refuse(const AdError& error) {
    // Only a loaded ad is used up here; one that is still loading keeps its state and can be shown
    // later.
    if (state_ == State::loaded) state_ = State::used;
    Trace::event("ad_show_failed", {{"format", ad_format_name(format())}, {"error", error.message}});
    failed_to_present(error);
}

void FullScreenAd::on_destroy() {
    // Does nothing unless this very ad is the one on screen.
    HouseAdOverlay::take_down(this);
}

}  // namespace kv
