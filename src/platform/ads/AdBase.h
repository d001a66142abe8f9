#pragma once
// AdBase: what every ad object shares: its format, its ad unit, and where it stands between
// created, loading, loaded, on screen and used up. The ad objects are made with create() and
// held by shared_ptr; the network keeps only weak references, so an ad nobody holds is gone.
// Main thread only, except the events, which the network raises on its worker.
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdNetwork.h"
#include "platform/ads/AdTypes.h"

namespace kv {

class AdBase : public std::enable_shared_from_this<AdBase> {
public:
    enum class State { created, loading, loaded, failed, showing, used, destroyed };

    virtual ~AdBase() = default;
    AdBase(const AdBase&) = delete;
    AdBase& operator=(const AdBase&) = delete;

    AdFormat format() const { return format_; }
    const std::string& unit_id() const { return unit_id_; }
    State state() const { return state_; }
    /// True when the ad has loaded and has not been shown or destroyed since.
    bool is_loaded() const { return state_ == State::loaded; }
    /// The network clock (seconds) when the load finished.
    double loaded_at() const { return loaded_at_; }
    /// Ends the ad: a load in flight is dropped, an overlay it covers the screen with closes,
    /// and no event is raised for it any more.
    void destroy();

protected:
    AdBase(AdFormat format, std::string unit_id)
        : format_(format), unit_id_(std::move(unit_id)) {}
    /// Asks the network for an ad (a fresh, empty request); the answer comes after the latency.
    void start_load(const AdRequest& request);
    /// The load ended (main thread): raise the format's events through AdNetwork::raise.
    virtual void load_finished(const std::optional<AdError>& error) = 0;
    /// The ad is being destroyed (main thread): take down what it shows.
    virtual void on_destroy() {}
    /// True when the network must hold the ad while it loads (nobody else holds it yet).
    virtual bool held_while_loading() const { return false; }
    /// Queues one of this ad's events for the worker; it is not raised if the ad is destroyed
    /// by then. The network's next flush raises it.
    template <typename... A>
    void raise_event(const AdEvent<A...>& event, A... args) {
        AdNetwork::raise([self = shared_from_this(), &event, args...] {
            if (self->state() != State::destroyed) event.raise(args...);
        });
    }

    State state_ = State::created;

private:
    friend class AdNetwork;
    AdFormat format_;
    std::string unit_id_;
    double loaded_at_ = 0.0;
};

}  // namespace kv
