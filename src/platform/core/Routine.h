#pragma once
// Routine: a timed routine written as a C++20 coroutine and owned by a behaviour. A routine
// reads as the steps it performs; it awaits wait_seconds, next_frame, end_of_frame, wait_until
// or another Routine. It stops when its owner is disabled or destroyed and when the scene it
// belongs to is replaced. This is the only header that includes <coroutine>.
#include <coroutine>
#include <functional>
#include <utility>
#include <vector>

namespace kv {

class Routine {
public:
    enum class Wait { none, seconds, next_frame, end_of_frame, until, child };

    struct promise_type {
        Wait wait = Wait::none;
        double resume_at = 0.0;  // game time for Wait::seconds
        std::function<bool()> until;  // predicate for Wait::until
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    /// True when the routine has run to its end (or was never started).
    bool done() const { return !h_ || h_.done(); }
    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting another routine runs it as a sub-step; the caller resumes when it ends.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(Handle parent) noexcept {
        parent.promise().wait = Wait::child;
        parent.promise().child = release();
    }
    void await_resume() const noexcept {}

private:
    void reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace routine_detail {
struct WaitAwaiter {
    Routine::Wait kind;
    double seconds = 0.0;
    std::function<bool()> pred;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};
}  // namespace routine_detail

/// Resumes the routine once `s` seconds of game time have passed (at the first frame after).
routine_detail::WaitAwaiter wait_seconds(double s);
/// Resumes the routine in the next frame's routine step.
routine_detail::WaitAwaiter next_frame();
/// Resumes the routine at the end of this frame, after late_update.
routine_detail::WaitAwaiter end_of_frame();
/// Resumes the routine at the first routine step where `pred` returns true.
routine_detail::WaitAwaiter wait_until(std::function<bool()> pred);

/// Drives the coroutines of one owner. Used by Behaviour; not for game code.
class RoutineRunner {
public:
    /// Starts a routine: it runs at once up to its first wait.
    void start(Routine r);
    /// Resumes every routine waiting for the given phase (`end_of_frame` or the frame step).
    void resume(bool end_of_frame_phase, double now);
    /// Destroys every routine (owner disabled, destroyed or scene replaced).
    void stop_all();
    /// Number of routines still running.
    int count() const { return int(handles_.size()); }
    ~RoutineRunner() { stop_all(); }

private:
    void destroy_doomed();

    std::vector<Routine::Handle> handles_;
    bool in_resume_ = false;
    std::vector<Routine::Handle> pending_;
    std::vector<Routine::Handle> doomed_;  // stopped while one of them was running
};

}  // namespace kv
