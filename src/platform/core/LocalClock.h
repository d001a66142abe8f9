#pragma once
// LocalClock: the device's local time in whole seconds, for time stamps the game stores (ad
// pacing). A windowed run reads the real clock. A headless run, which plays faster than the
// wall clock, follows the game clock from the moment it started, so that two runs with the same
// seed and input see the same elapsed times.
#include <cmath>
#include <ctime>

#include "platform/core/Time.h"

class LocalClock {
public:
    /// Seconds since the epoch, now.
    static std::time_t now() {
        if (!follow_game_time_) return std::time(nullptr);
        return base_ + std::time_t(std::floor(Time::time()));
    }
    /// From now on, the clock runs with the game clock (headless runs); false: the real clock.
    static void follow_game_time(bool on) {
        follow_game_time_ = on;
        base_ = std::time(nullptr) - std::time_t(std::floor(Time::time()));
    }

private:
    static inline bool follow_game_time_ = false;
    static inline std::time_t base_ = 0;
};
