#pragma once
// Task<T>: the result of a back-end call that finishes later, possibly on a worker thread. A
// continuation added with continue_on_main runs on the main thread (through MainThreadQueue),
// never inside the call that finished the task, so callers always see it a frame later at the
// earliest and game state is touched only between frames.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/MainThreadQueue.h"

namespace kv {

enum class TaskStatus { running, completed, faulted, canceled };

struct Nothing {};

template <typename T>
class Task {
public:
    using Continuation = std::function<void(const Task<T>&)>;

    /// A running task; the producer finishes it with complete, fail or cancel.
    Task() : state_(std::make_shared<State>()) {}

    TaskStatus status() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->status;
    }
    bool is_completed() const { return status() == TaskStatus::completed; }
    bool is_faulted() const { return status() == TaskStatus::faulted; }
    bool is_canceled() const { return status() == TaskStatus::canceled; }
    bool is_finished() const { return status() != TaskStatus::running; }
    /// The value of a completed task (a default value otherwise).
    T result() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->value;
    }

    /// Runs `next` on the main thread once the task has finished (the next frame if it already
    /// has). Any thread.
    void continue_on_main(Continuation next) const {
        std::unique_lock<std::mutex> lock(state_->mutex);
        if (state_->status == TaskStatus::running) {
            state_->continuations.push_back(std::move(next));
            return;
        }
        lock.unlock();
        post(std::move(next));
    }

    /// Finishes the task; only the first finish counts. Any thread.
    void complete(T value) const { finish(TaskStatus::completed, std::move(value)); }
    void fail() const { finish(TaskStatus::faulted, T{}); }
    void cancel() const { finish(TaskStatus::canceled, T{}); }

private:
    struct State {
        std::mutex mutex;
        TaskStatus status = TaskStatus::running;
        T value{};
        std::vector<Continuation> continuations;
    };

    void finish(TaskStatus s, T value) const {
        std::vector<Continuation> ready;
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            if (state_->status != TaskStatus::running) return;
            state_->status = s;
            state_->value = std::move(value);
            ready.swap(state_->continuations);
        }
        for (auto& c : ready) post(std::move(c));
    }

    void post(Continuation next) const {
        Task<T> self = *this;
        MainThreadQueue::post([self, next = std::move(next)] { next(self); });
    }

    std::shared_ptr<State> state_;
};

}  // namespace kv
