#pragma once
// AppOpenAd: a full-screen ad over the app's opening screen, closable after a short countdown
// (settings: ads.app_open.close_after, at most 2 s). An ad loaded longer ago than
// ads.app_open.expiry_hours (4 h) is stale: showing it fails to present.
#include "platform/ads/FullScreenAd.h"

namespace kv {

class AppOpenAd : public FullScreenAd {
public:
    /// Answer of a load: the loaded ad, or null and the error.
    using LoadCallback =
        std::function<void(std::shared_ptr<AppOpenAd>, const std::optional<AdError>&)>;

    /// Loads an app-open ad; `done` is raised on the worker after the latency.
    static void load(std::string unit_id, AdOrientation orientation, const AdRequest& request,
                     LoadCallback done);

    AdEvent<> on_ad_did_present_full_screen_content;
    AdEvent<> on_ad_did_dismiss_full_screen_content;
    AdEvent<AdError> on_ad_failed_to_present_full_screen_content;
    AdEvent<> on_ad_did_record_impression;
    AdEvent<AdValue> on_paid_event;

    /// Shows the ad; failed-to-present when it is stale, used or cannot show.
    void show();
    /// True when the ad loaded longer ago than the expiry.
    bool is_expired() const;
    AdOrientation orientation() const { return orientation_; }
    double close_after() const override;

private:
    AppOpenAd(std::string unit_id, AdOrientation orientation, LoadCallback done)
        : FullScreenAd(AdFormat::app_open, std::move(unit_id)),
          orientation_(orientation),
          done_(std::move(done)) {}
    void load_finished(const std::optional<AdError>& error) override;
    bool held_while_loading() const override { return true; }
    void presented() override { raise_event(on_ad_did_present_full_screen_content); }
    void failed_to_present(const AdError& e) override {
        raise_event(on_ad_failed_to_present_full_screen_content, e);
    }
    void impression() override { raise_event(on_ad_did_record_impression); }
    void paid(const AdValue& v) override { raise_event(on_paid_event, v); }
    void dismissed() override { raise_event(on_ad_did_dismiss_full_screen_content); }

    AdOrientation orientation_;
    LoadCallback done_;
};

}  // namespace kv
