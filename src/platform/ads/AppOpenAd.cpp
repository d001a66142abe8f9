/*
 * Loads app-open ads through a one-time callback and adds an age limit to the common full-screen
 * show.
 */
#include "platform/ads/AppOpenAd.h"

namespace kv {

void AppOpenAd::load(std::string unit_id, AdOrientation orientation, const AdRequest& request,
                     LoadCallback done) {
    std::shared_ptr<AppOpenAd> ad(new AppOpenAd(std::move(unit_id), orientation, std::move(done)));
    ad->start_load(request);
}

double AppOpenAd::close_after() const {
    return AdNetwork::settings().app_open_close_after;
}

bool AppOpenAd::is_expired() const {
    // The age is in network clock seconds: 4 hours is 14400, and an ad exactly that old still
    // shows.
    return is_loaded() &&
           AdNetwork::clock() - loaded_at() > AdNetwork::settings().app_open_expiry_hours * 3600.0;
}

void AppOpenAd::show() {
    if (is_expired()) {
        // Refusing marks the ad used, so a second show() reports not_ready instead of expired.
        refuse({AdError::expired, "the app-open ad loaded too long ago"});
        AdNetwork::flush();
        return;
    }
    present();
}

void AppOpenAd::load_finished(const std::optional<AdError>& error) {
    if (!done_) return;
    // The callback holds the ad until it answers; after that only the game holds it.
    LoadCallback done = std::move(done_);
    // A moved-from std::function has an unspecified value; clearing it makes the check above stop
    // a second answer.
    done_ = nullptr;
    std::shared_ptr<AppOpenAd> self =
        error ? nullptr : std::static_pointer_cast<AppOpenAd>(shared_from_this());
    AdNetwork::raise([done, self, error] { done(self, error); });
}

}  // namespace kv
