#pragma once
// RewardedAd: a full-screen video that pays when it plays to its end (settings:
// ads.rewarded.length, 5 to 30 s). Closed early, it pays nothing.
#include "platform/ads/ListenedFullScreenAd.h"

namespace kv {

class RewardedAd : public ListenedFullScreenAd {
public:
    /// A new, unloaded rewarded ad for an ad unit.
    static std::shared_ptr<RewardedAd> create(std::string unit_id) {
        return std::shared_ptr<RewardedAd>(new RewardedAd(std::move(unit_id)));
    }

    /// The video ran to its end.
    AdEvent<AdReward> on_user_earned_reward;

    double close_after() const override { return AdNetwork::settings().rewarded_length; }
    bool pays_reward() const override { return true; }

private:
    explicit RewardedAd(std::string unit_id)
        : ListenedFullScreenAd(AdFormat::rewarded, std::move(unit_id)) {}
    void reward_earned(const AdReward& r) override { raise_event(on_user_earned_reward, r); }
};

}  // namespace kv
