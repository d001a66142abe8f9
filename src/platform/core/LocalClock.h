#pragma once
// LocalClock: the device's local time in whole seconds, for time stamps the game stores (ad
// pacing). A windowed run reads the real clock. A headless run, which plays faster than the
// wall clock, follows the game clock from the moment it started, so that two runs with the same
// seed and input see the same elapsed times.
#include <cmath>
#include <ctime>

#include "platform/core/Time.h"

namespace kv {

class LocalClock {
public:
    /// Seconds since the epoch, now.
    static std::time_t now() {
        const RunState& r = run_state();
        if (!r.local_follows_game_time) return std::time(nullptr);
        return r.local_base + std::time_t(std::floor(Time::time()));
    }
    /// From now on, the clock runs with the game clock (headless runs); false: the real clock.
    static void follow_game_time(bool on) {
        RunState& r = run_state();
        r.local_follows_game_time = on;
        r.local_base = std::time(nullptr) - std::time_t(std::floor(Time::time()));
    }
};

}  // namespace kv
