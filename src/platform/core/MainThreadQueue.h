#pragma once
// MainThreadQueue: work handed to the main thread from any other thread (ad events, back-end
// replies, HTTP fetches). The frame loop drains it at the start of every frame, before input, so
// whatever a worker reports reaches game state only on the main thread, between two frames.
#include <functional>
#include <mutex>
#include <vector>

namespace kv {

class MainThreadQueue {
public:
    /// Queues `work` to run on the main thread at the start of the next frame. Any thread.
    static void post(std::function<void()> work);
    /// Runs everything queued so far, in order; work posted while draining waits a frame.
    /// Main thread only (the frame loop calls it).
    static void drain();
    /// Items waiting (for tests and diagnostics).
    static size_t pending();
    /// Drops everything queued (between app runs in one process, and in tests).
    static void clear();

private:
    static inline std::mutex mutex_;
    static inline std::vector<std::function<void()>> queue_;
};

}  // namespace kv
