#include "platform/ads/MobileAds.h"

#include "platform/ads/AdNetwork.h"

void MobileAds::initialize(std::function<void(const InitializationStatus&)> on_complete) {
    AdNetwork::initialize(std::move(on_complete));
}
