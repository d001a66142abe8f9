#include "platform/core/Routine.h"

#include <cstdlib>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kv {

void Routine::promise_type::unhandled_exception() {
    // Game code does not throw; an exception escaping a routine is a programmer error.
    Log::error("a routine threw an exception; routines must not throw");
    std::abort();
}

namespace routine_detail {
void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = kind;
    p.resume_at = Time::time() + seconds;
    p.until = pred;
}
}  // namespace routine_detail

routine_detail::WaitAwaiter wait_seconds(double s) {
    return {Routine::Wait::seconds, s, nullptr};
}
routine_detail::WaitAwaiter next_frame() {
    return {Routine::Wait::next_frame, 0.0, nullptr};
}
routine_detail::WaitAwaiter end_of_frame() {
    return {Routine::Wait::end_of_frame, 0.0, nullptr};
}
routine_detail::WaitAwaiter wait_until(std::function<bool()> pred) {
    return {Routine::Wait::until, 0.0, std::move(pred)};
}

namespace {
// The innermost routine that actually waits (a chain of awaited sub-routines).
Routine::Handle innermost(Routine::Handle h) {
    while (h.promise().wait == Routine::Wait::child && h.promise().child) h = h.promise().child;
    return h;
}

// Resumes the innermost routine of the chain rooted at `root`. A routine that finishes hands
// control back to the routine that awaited it within the same step, as a function call would;
// a freshly awaited sub-routine starts at once. Returns when the chain waits again or ends.
void run_chain(Routine::Handle root) {
    std::vector<Routine::Handle> path;
    for (;;) {
        path.assign(1, root);
        while (path.back().promise().wait == Routine::Wait::child && path.back().promise().child)
            path.push_back(path.back().promise().child);
        Routine::Handle leaf = path.back();
        leaf.promise().wait = Routine::Wait::none;
        leaf.resume();
        while (leaf.done() && path.size() > 1) {
            path.pop_back();
            Routine::Handle parent = path.back();
            parent.promise().child = {};
            leaf.destroy();
            parent.promise().wait = Routine::Wait::none;
            parent.resume();
            leaf = parent;
        }
        if (!leaf.done() && leaf.promise().wait == Routine::Wait::child) continue;
        return;
    }
}

bool ready(Routine::Handle root, bool eof_phase, double now) {
    Routine::Handle leaf = innermost(root);
    auto& p = leaf.promise();
    switch (p.wait) {
        case Routine::Wait::none:
            return !eof_phase;
        case Routine::Wait::seconds:
            return !eof_phase && now + 1e-9 >= p.resume_at;
        case Routine::Wait::next_frame:
            return !eof_phase;
        case Routine::Wait::end_of_frame:
            return eof_phase;
        case Routine::Wait::until:
            return !eof_phase && (!p.until || p.until());
        case Routine::Wait::child:
            return false;
    }
    return false;
}
}  // namespace

void RoutineRunner::start(Routine r) {
    if (r.done()) return;
    Routine::Handle h = r.release();
    run_chain(h);
    if (h.done()) {
        h.destroy();
        return;
    }
    if (in_resume_)
        pending_.push_back(h);
    else
        handles_.push_back(h);
}

void RoutineRunner::resume(bool eof_phase, double now) {
    in_resume_ = true;
    for (size_t i = 0; i < handles_.size(); ++i) {
        Routine::Handle h = handles_[i];
        if (!h || h.done()) continue;
        if (!ready(h, eof_phase, now)) continue;
        run_chain(h);
        // stop_all() may have run inside the routine (owner disabled itself).
        if (handles_.empty()) break;
    }
    in_resume_ = false;
    destroy_doomed();
    size_t w = 0;
    for (size_t i = 0; i < handles_.size(); ++i) {
        if (handles_[i].done())
            handles_[i].destroy();
        else
            handles_[w++] = handles_[i];
    }
    handles_.resize(w);
    for (auto h : pending_) handles_.push_back(h);
    pending_.clear();
}

namespace {
void destroy_chain(Routine::Handle h) {
    while (h) {
        Routine::Handle c = h.promise().child;
        h.destroy();
        h = c;
    }
}
}  // namespace

void RoutineRunner::stop_all() {
    auto hs = std::move(handles_);
    auto ps = std::move(pending_);
    handles_.clear();
    pending_.clear();
    // Inside resume() one of these routines is running now (it disabled or destroyed its own
    // owner): its frame must outlive this call, so the stopped routines are destroyed once the
    // resume returns, and none of them runs again.
    if (in_resume_) {
        doomed_.insert(doomed_.end(), hs.begin(), hs.end());
        doomed_.insert(doomed_.end(), ps.begin(), ps.end());
        return;
    }
    for (auto h : hs) destroy_chain(h);
    for (auto h : ps) destroy_chain(h);
    destroy_doomed();
}

void RoutineRunner::destroy_doomed() {
    auto ds = std::move(doomed_);
    doomed_.clear();
    for (auto h : ds) destroy_chain(h);
}

}  // namespace kv
