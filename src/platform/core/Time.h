#pragma once
// Time: the frame clock. The frame loop owns it; game code only reads it. Inside fixed_update
// (and physics callbacks) delta_time() is the fixed step, as game code scaled by "the physics
// step" expects.
#include <cstdint>

class Time {
public:
    /// Seconds since the previous frame (the fixed step inside fixed-step code).
    static float delta_time() { return in_fixed_ ? fixed_delta_ : delta_; }
    /// The fixed physics step (0.02 s).
    static float fixed_delta_time() { return fixed_delta_; }
    /// Game time at the start of this frame, in seconds since the app started.
    static double time() { return in_fixed_ ? fixed_time_ : time_; }
    /// Frames run since the app started.
    static int64_t frame_count() { return frame_; }

    // Driven by the frame loop.
    static void begin_frame(float dt) {
        delta_ = dt;
        time_ += dt;
        ++frame_;
    }
    static void begin_fixed_step() { in_fixed_ = true; }
    static void end_fixed_step() {
        fixed_time_ += fixed_delta_;
        in_fixed_ = false;
    }
    static void reset() {
        delta_ = 0;
        time_ = 0;
        fixed_time_ = 0;
        frame_ = 0;
        in_fixed_ = false;
    }

private:
    static inline float delta_ = 0.0f;
    static inline float fixed_delta_ = 0.02f;
    static inline double time_ = 0.0;
    static inline double fixed_time_ = 0.0;
    static inline int64_t frame_ = 0;
    static inline bool in_fixed_ = false;
};
