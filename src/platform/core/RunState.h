#pragma once
// RunState: the state of the core systems in one run: the frame clock, the random stream, the
// pause reasons, the local clock's base and a quit request. Game code reaches it through the
// static faces Time, Random, Pause, LocalClock and Application; the state itself belongs to the
// current World, so every run starts afresh and two worlds never share a clock or a stream.
#include <cstdint>
#include <ctime>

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
    bool quit = false;
};

/// The current world's run state. Outside any world (before the app's engine starts, after it
/// has gone, a test of one class) it is the state of no run, which no world ever sees.
RunState& run_state();
