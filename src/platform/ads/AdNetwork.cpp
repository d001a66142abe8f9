/*
 * Simulates an ad network inside the process, on a clock that tick advances. initialize and
 * request_load set due times on that clock; tick completes initialisation first, then the due
 * loads, so a load due in the same tick finds the network ready. Listener calls are queued with
 * raise and run on one worker thread when flush hands over the batch. The state belongs to the
 * current world, while the worker is shared by all worlds.
 */
#include "platform/ads/AdNetwork.h"

#include <nlohmann/json.hpp>

#include <vector>

#include "platform/ads/AdBase.h"
#include "platform/ads/AdWorker.h"
#include "platform/ads/HouseAdOverlay.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/World.h"
#include "platform/core/Trace.h"

namespace kv {

namespace {
struct PendingLoad {
    std::weak_ptr<AdBase> ad;
    std::shared_ptr<AdBase> held;  // ads nobody else holds while they load
    // Compared by address only, so cancel can find the entry without locking the weak reference.
    const AdBase* key = nullptr;
    double due = 0.0;
};

struct NetworkState {
    double clock = 0.0;
    AdSettings settings = AdSettings::defaults();
    bool init_started = false;
    bool initialized = false;
    double init_due = 0.0;
    std::vector<std::function<void(const InitializationStatus&)>> init_waiting;
    std::vector<PendingLoad> loads;
    std::vector<std::function<void()>> events;
    uint64_t fill_state = 0;
};

// The network of the current world's run.
NetworkState& state() {
    return World::current_state<NetworkState>();
}

// The one thread that raises the network's events, for every world (the main thread waits while
// it raises a batch).
AdWorker& worker() {
    static AdWorker w;
    return w;
}

// splitmix64: the fill draws follow the settings' seed alone, never the game's generator.
double next_fill_draw() {
    uint64_t z = (state().fill_state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    // The shift leaves 53 bits, as many as a double holds exactly, so the draw lies in [0, 1): a
    // fill rate of 1 fills every draw and a rate of 0 none.
    return double(z >> 11) / double(1ULL << 53);
}

InitializationStatus house_status() {
    return InitializationStatus{{{"house", true}}};
}

void raise_init_done() {
    NetworkState& s = state();
    s.initialized = true;
    // The callbacks are only queued here; the flush at the end of the same tick runs them.
    for (auto& done : s.init_waiting)
        AdNetwork::raise([done, status = house_status()] { done(status); });
    s.init_waiting.clear();
    Trace::event("ads_initialized");
}

// The load's outcome: a known unit of its format and a draw within the fill rate get an ad.
std::optional<AdError> load_outcome(const AdBase& ad) {
    const NetworkState& s = state();
    if (!s.initialized) return AdError{AdError::invalid_request, "the network is not initialised"};
    const AdFormatSettings& fs = s.settings.of(ad.format());
    if (ad.unit_id() != fs.unit_id)
        return AdError{AdError::invalid_request, "no " + std::string(ad_format_name(ad.format())) +
                                                     " ad unit '" + ad.unit_id() + "'"};
    // Drawn last, so requests refused above use up no draw and leave the seeded sequence
    // unchanged.
    if (next_fill_draw() >= fs.fill_rate) return AdError{AdError::no_fill, "no fill"};
    return std::nullopt;
}

}  // namespace

void AdNetwork::finish_due_loads() {
    NetworkState& s = state();
    // Loads end in the order they were asked for; a load asked for by a listener now waits for
    // a later tick.
    std::vector<PendingLoad> due;
    std::vector<PendingLoad> later;
    // The lists are split before any load finishes, because load_finished may request or cancel
    // loads and so change s.loads. The tolerance absorbs rounding in the summed clock:
    // 1.9999999995 counts as having reached 2.0.
    for (PendingLoad& p : s.loads) (p.due <= s.clock + 1e-9 ? due : later).push_back(p);
    s.loads = std::move(later);
    for (PendingLoad& p : due) {
        std::shared_ptr<AdBase> ad = p.ad.lock();
        // An earlier load in this batch may have led to this ad being dropped or destroyed, and
        // cancel does not reach the local list.
        if (!ad || ad->state() != AdBase::State::loading) continue;
        finish_load(*ad, load_outcome(*ad));
    }
}

void AdNetwork::finish_load(AdBase& ad, const std::optional<AdError>& error) {
    const char* format = ad_format_name(ad.format());
    if (error) {
        ad.state_ = AdBase::State::failed;
        Trace::event("ad_failed", {{"format", format}, {"code", error->code},
                                   {"error", error->message}});
    } else {
        ad.state_ = AdBase::State::loaded;
        ad.loaded_at_ = state().clock;
        Trace::event("ad_loaded", {{"format", format}, {"unit", ad.unit_id()}});
    }
    // Called once the state is set, so the format's handler already sees loaded or failed.
    ad.load_finished(error);
}

void AdNetwork::reset() {
    HouseAdOverlay::reset();
    MobileAds::reset();
    NetworkState& s = state();
    s = NetworkState{};
    // A fresh NetworkState has a fill_state of 0, so the seed must be put in separately.
    s.fill_state = s.settings.seed;
}

void AdNetwork::tick(float dt) {
    NetworkState& s = state();
    s.clock += double(dt);
    if (s.init_started && !s.initialized && s.clock + 1e-9 >= s.init_due) raise_init_done();
    finish_due_loads();
    HouseAdOverlay::tick(double(dt));
    flush();
}

double AdNetwork::clock() {
    return state().clock;
}

void AdNetwork::initialize(std::function<void(const InitializationStatus&)> done) {
    NetworkState& s = state();
    if (s.initialized) {
        // A late caller is answered before initialize returns, since flush follows at once;
        // earlier callers wait in init_waiting for the one due time.
        if (done) raise([done] { done(house_status()); });
        flush();
        return;
    }
    if (done) s.init_waiting.push_back(std::move(done));
    if (s.init_started) return;
    s.init_started = true;
    s.settings = AdSettings::from_settings();
    s.fill_state = s.settings.seed;
    s.init_due = s.clock + s.settings.init_latency;
}

bool AdNetwork::initialized() {
    return state().initialized;
}

const AdSettings& AdNetwork::settings() {
    return state().settings;
}

void AdNetwork::request_load(const std::shared_ptr<AdBase>& ad) {
    NetworkState& s = state();
    // Keeps at most one pending load per ad; asking again restarts the latency. At clock 3 with a
    // latency of 1.5 the load is due at 4.5.
    cancel(ad.get());
    s.loads.push_back({ad, ad->held_while_loading() ? ad : nullptr, ad.get(),
                       s.clock + s.settings.of(ad->format()).latency});
}

void AdNetwork::cancel(const AdBase* ad) {
    auto& loads = state().loads;
    std::erase_if(loads, [ad](const PendingLoad& p) { return p.key == ad; });
}

void AdNetwork::raise(std::function<void()> job) {
    state().events.push_back(std::move(job));
}

void AdNetwork::flush() {
    std::vector<std::function<void()>> batch;
    // Empties the queue before the batch runs, so a job queued meanwhile waits for the next flush
    // instead of growing the vector being run.
    batch.swap(state().events);
    worker().run(batch);
}

std::thread::id AdNetwork::worker_id() {
    return worker().id();
}

}  // namespace kv
