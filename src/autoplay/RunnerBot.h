#pragma once
// RunnerBot: plays the music bonus level through the pointer only, as a finger would. It taps
// the tap-to-start overlay, then keeps one finger on the screen: a short upward slide arms the
// drag (it moves no lane), after which sideways slides steer. Each frame it reads the lanes
// ahead (unbroken note boxes and obstacles in front of the runner), picks the lane to be in and
// slides toward it. On the result panel it presses Next. On some seeds it is careless once it
// has broken a number of boxes and runs into the next obstacle. It never calls game code.
#include <cstdint>
#include <string>

#include "autoplay/Sighting.h"
#include "game/EngineNames.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

class PlayerControl;

class RunnerBot {
public:
    explicit RunnerBot(uint64_t seed);

    /// Writes this frame's pointer into the input state. Returns false when no bonus level is on
    /// screen (the other bots then have the input).
    bool poll();

    /// True when this bot runs into an obstacle on purpose after `careless_after()` boxes.
    bool careless() const { return careless_after_ > 0; }
    int careless_after() const { return careless_after_; }

private:
    enum class Drag { none, arming, steering };
    bool press_button(const char* name);
    void run(PlayerControl& runner);
    float choose_lane_x(PlayerControl& runner);
    void release();
    void roll_carelessness();

    uint64_t rng_;
    Ref<PlayerControl> last_runner_;  // the runner of the run being played
    int runs_seen_ = 0;
    int careless_after_ = 0;  // 0: never careless
    int beat_ = 0;  // frames left before the next tap
    std::string pressing_;  // the button being tapped
    int hold_ = 0;
    Drag drag_ = Drag::none;
    Vec2 finger_{0.0f};
    Vec2 armed_from_{0.0f};
    float target_x_ = 0.0f;
    Sighting<PlayerControl> runner_;
};
