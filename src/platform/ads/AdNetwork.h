#pragma once
// AdNetwork: the local ad network behind the ad objects. It answers loads after the configured
// latency, with the configured fill rate, on its own clock: the sum of frame times, which runs
// on while the game is paused (a full-screen ad pauses it) and is exactly 1/60 s a frame in
// headless runs, so the same seed gives the same loads at the same frames. Events are raised on
// the network's worker thread (AdWorker). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/ads/AdSettings.h"
#include "platform/ads/AdTypes.h"

namespace kv {

class AdBase;

class AdNetwork {
public:
    /// Starts afresh for a new run of the app: drops every ad, load and overlay, and the
    /// initialisation, and restarts the clock.
    static void reset();
    /// Advances the clock by a frame's time: finished loads and initialisation report, the ad on
    /// screen counts down. Called once per frame, also while the game is paused.
    static void tick(float dt);
    /// Seconds of frame time since the last reset.
    static double clock();

    /// Starts initialisation (reading the settings); `done` is raised on the worker after the
    /// configured latency. A second call while one runs or after it has finished raises `done`
    /// again at the same moment or at once.
    static void initialize(std::function<void(const InitializationStatus&)> done);
    static bool initialized();
    /// The settings read by the last initialisation (the defaults before one).
    static const AdSettings& settings();

    /// Queues a load of `ad`; it ends after the format's latency (used by the ad objects).
    static void request_load(const std::shared_ptr<AdBase>& ad);
    /// Forgets the loads of `ad` (used by AdBase::destroy).
    static void cancel(const AdBase* ad);
    /// Queues an event to raise on the worker thread; flush() hands the queue over.
    static void raise(std::function<void()> job);
    /// Raises every queued event on the worker and returns once they have been raised.
    static void flush();
    /// The worker thread's id.
    static std::thread::id worker_id();

private:
    static void finish_due_loads();
    static void finish_load(AdBase& ad, const std::optional<AdError>& error);
};

}  // namespace kv
