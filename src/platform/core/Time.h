#pragma once
// Time: the frame clock of the current world. The frame loop drives it; game code only reads it.
// Inside fixed_update (and physics callbacks) delta_time() is the fixed step, as game code scaled
// by "the physics step" expects.
#include <cstdint>

#include "platform/core/RunState.h"

namespace kv {

class Time {
public:
    /// Seconds since the previous frame (the fixed step inside fixed-step code).
    static float delta_time() {
        const TimeState& t = s();
        return t.in_fixed ? t.fixed_delta : t.delta;
    }
    /// The fixed physics step (0.02 s).
    static float fixed_delta_time() { return s().fixed_delta; }
    /// Game time at the start of this frame, in seconds since the app started.
    static double time() {
        const TimeState& t = s();
        return t.in_fixed ? t.fixed_time : t.time;
    }
    /// Frames run since the app started.
    static int64_t frame_count() { return s().frame; }

    // Driven by the frame loop.
    static void begin_frame(float dt) {
        TimeState& t = s();
        t.delta = dt;
        t.time += dt;
        ++t.frame;
    }
    static void begin_fixed_step() { s().in_fixed = true; }
    static void end_fixed_step() {
        TimeState& t = s();
        t.fixed_time += t.fixed_delta;
        t.in_fixed = false;
    }
    static void reset() {
        TimeState& t = s();
        t = TimeState{};
    }

private:
    static TimeState& s() { return run_state().time; }
};

}  // namespace kv
