#pragma once
// AdWorker: the network's own thread, on which every ad event is raised, as a phone's ad SDK
// raises them off the main thread. The main thread hands over a batch and waits until the worker
// has raised it: listeners then only queue their reactions (MainThreadQueue), which run at the
// start of the next frame, the same frame in every run of the same seed.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kv {

class AdWorker {
public:
    AdWorker();
    ~AdWorker();
    AdWorker(const AdWorker&) = delete;
    AdWorker& operator=(const AdWorker&) = delete;

    /// Runs the jobs in order on the worker thread and returns once all have run. The jobs stay
    /// the caller's, so what they hold is released on the caller's thread.
    void run(const std::vector<std::function<void()>>& jobs);
    /// The worker thread's id (tests check where events arrive).
    std::thread::id id() const { return thread_.get_id(); }

private:
    void loop();
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::vector<std::function<void()>>* jobs_ = nullptr;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace kv
