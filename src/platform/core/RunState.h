#pragma once
// RunState: the state of the core systems in one run: the frame clock, the random stream, the
// pause reasons, the local clock's base, the wall clock's source and a quit request. Game code
// reaches it through the static faces Time, Random, Pause, LocalClock, WallClock and Application;
// the state itself belongs to the current World, so every run starts afresh and two worlds never
// share a clock or a stream.
#include <chrono>
#include <cstdint>
#include <ctime>
#include <functional>

namespace kv {

struct TimeState {
    float delta = 0.0f;
    float fixed_delta = 0.02f;
    double time = 0.0;
    double fixed_time = 0.0;
    int64_t frame = 0;
    bool in_fixed = false;
};

struct RunState {
    TimeState time;
    uint64_t random = 0x853c49e6748fea9bULL;
    uint32_t pause_reasons = 0;
    bool local_follows_game_time = false;
    std::time_t local_base = 0;
    std::function<std::chrono::system_clock::time_point()> wall_source;  // empty: the system clock
    bool wall_manual = false;  // started at a time, moved by the frames
    int64_t wall_start_ms = 0;
    double wall_elapsed = 0.0;
    bool quit = false;
};

/// The current world's run state. Outside any world (before the app's engine starts, after it
/// has gone, a test of one class) it is the state of no run, which no world ever sees.
RunState& run_state();

}  // namespace kv
