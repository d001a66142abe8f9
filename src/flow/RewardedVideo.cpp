/*
 * Answers from the replacement function while one is set, otherwise from the ads controller, asked
 * afresh on each call; with no controller the answer is false.
 */
#include "flow/RewardedVideo.h"

#include "services/GoogleAdsController.h"

namespace RewardedVideo {
namespace {
std::function<bool()>& override_ready() {
    static std::function<bool()> f;
    return f;
}
}  // namespace

bool ready() {
    if (override_ready()) return override_ready()();
    GoogleAdsController* ads = GoogleAdsController::instance.get();
    return ads && ads->IsRewardedReady();
}

void set_ready_for_tests(std::function<bool()> ready) {
    override_ready() = std::move(ready);
}
}  // namespace RewardedVideo
