/*
 * Passes batches of jobs to one long-lived thread and blocks the caller until the batch has run,
 * with busy_ as the handshake both sides wait on under the mutex.
 */
#include "platform/ads/AdWorker.h"

namespace kv {

// thread_ is the last member declared, so the mutex, conditions and flags exist before loop() uses
// them.
AdWorker::AdWorker() : thread_([this] { loop(); }) {}

AdWorker::~AdWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void AdWorker::run(const std::vector<std::function<void()>>& jobs) {
    if (jobs.empty()) return;
    if (std::this_thread::get_id() == thread_.get_id()) {
        // A listener that hands over more work from the worker runs it in place.
        for (const auto& job : jobs) job();
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    jobs_ = &jobs;
    busy_ = true;
    wake_.notify_one();
    done_.wait(lock, [this] { return !busy_; });
}

void AdWorker::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || busy_; });
        if (busy_) {
            const auto* batch = jobs_;
            // Jobs run unlocked; the batch pointer stays valid because run() is still waiting.
            lock.unlock();
            for (const auto& job : *batch) job();
            lock.lock();
            busy_ = false;
            done_.notify_all();
        }
        if (stop_) return;
    }
}

}  // namespace kv
