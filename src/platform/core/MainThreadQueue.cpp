/*
 * Keeps one process-wide list of callbacks behind a mutex: post() appends, and drain() takes the
 * whole list and runs it.
 */
#include "platform/core/MainThreadQueue.h"

namespace kv {

void MainThreadQueue::post(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(work));
}

void MainThreadQueue::drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(queue_);
    }
    // The lock is released by now, so work may call post() without deadlock.
    for (auto& work : batch) work();
}

size_t MainThreadQueue::pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

void MainThreadQueue::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.clear();
}

}  // namespace kv
