/*
 * Hands loads to the network and ends ads for good: a destroyed ad ignores both calls, so cleanup
 * runs once.
 */
#include "platform/ads/AdBase.h"

#include "platform/ads/AdNetwork.h"

namespace kv {

void AdBase::start_load(const AdRequest&) {
    if (state_ == State::destroyed) return;
    state_ = State::loading;
    AdNetwork::request_load(shared_from_this());
}

void AdBase::destroy() {
    if (state_ == State::destroyed) return;
    AdNetwork::cancel(this);
    on_destroy();
    state_ = State::destroyed;
}

}  // namespace kv
