/*
 * Hands the start-up callback on to AdNetwork and looks the options up in the current world's
 * state on each call.
 */
#include "platform/ads/MobileAds.h"

#include "platform/ads/AdNetwork.h"
#include "platform/core/World.h"

namespace kv {

void MobileAds::initialize(std::function<void(const InitializationStatus&)> on_complete) {
    AdNetwork::initialize(std::move(on_complete));
}

MobileAds::Options& MobileAds::options() {
    return World::current_state<Options>();
}

}  // namespace kv
