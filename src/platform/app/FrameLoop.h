#pragma once
// FrameLoop: one frame of the engine, always in this order:
//
//   1. Input is polled (SDL events, a script or the autoplay bot).
//   2. Fixed steps run while the accumulator holds 0.02 s:
//      2.1 fixed_update;
//      2.2 the physics step;
//      2.3 trigger and collision callbacks, one entry per pair, sorted by stable id.
//      (Character-controller hits are reported during move().)
//   3. New behaviours are started, then the UI takes the pointer, then update runs.
//   4. Routines resume, then tweens advance.
//   5. Navigation agents move, and the animator advances.
//   6. late_update runs, then end-of-frame routines.
//   7. Destroyed objects are removed, and any scene switch happens.
//   8. The frame is rendered (windowed only): 3D pass, UI, ad overlay, present.
//
// Before step 1 the main-thread queue is drained. While the game is paused (Pause), a frame runs
// only steps 1, the UI part of 3, 7 and 8, and game time does not advance.
//
// Modules plug their work into the numbered hooks; the order lives only here.
#include <functional>
#include <vector>

namespace kv {

class World;

enum class FramePhase {
    input,  // 1
    physics_step,  // 2.2 (called with the fixed step)
    physics_events,  // 2.3
    ui,  // 3, after start and before update
    tweens,  // 4, after routines
    navigation,  // 5
    animation,  // 5, after navigation
    end_of_frame,  // 7, after the scene switch
    render,  // 8
    count
};

class FrameLoop {
public:
    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxDelta = 0.1f;

    explicit FrameLoop(World& world) : world_(world) {}

    /// Adds work to a phase; hooks of one phase run in the order they were added.
    void add_hook(FramePhase phase, std::function<void(float dt)> hook);
    /// Reads window events at the start of the input phase (windowed runner).
    void set_event_pump(std::function<void()> pump) { pump_ = std::move(pump); }
    /// Runs one frame of `dt` seconds (clamped to 0.1 s).
    void frame(float dt);
    /// Frames run so far.
    long frames() const { return frames_; }

private:
    void run(FramePhase p, float dt);
    World& world_;
    std::vector<std::function<void(float)>> hooks_[int(FramePhase::count)];
    std::function<void()> pump_;
    float accumulator_ = 0.0f;
    long frames_ = 0;
};

}  // namespace kv
