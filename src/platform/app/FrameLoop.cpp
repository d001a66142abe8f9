#include "platform/app/FrameLoop.h"

#include <algorithm>

#include "platform/core/MainThreadQueue.h"
#include "platform/core/Pause.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/scene_io/SceneManager.h"

namespace kv {

void FrameLoop::add_hook(FramePhase phase, std::function<void(float)> hook) {
    hooks_[int(phase)].push_back(std::move(hook));
}

void FrameLoop::run(FramePhase p, float dt) {
    for (auto& h : hooks_[int(p)]) h(dt);
}

void FrameLoop::frame(float dt) {
    dt = std::clamp(dt, 0.0f, kMaxDelta);
    // Work that other threads handed over runs first, so it sees the state the last frame left.
    MainThreadQueue::drain();
    // A paused game still reads input, runs the UI (an overlay's buttons), switches scenes and
    // draws; its clock and everything that moves with it stand still.
    const bool paused = Pause::active();
    Time::begin_frame(paused ? 0.0f : dt);
    ++frames_;

    // 1. Input.
    Input::begin_frame();
    if (pump_) pump_();
    run(FramePhase::input, dt);
    if (paused) {
        run(FramePhase::ui, 0.0f);
        world_.flush_destroyed();
        SceneManager::poll_async();
        world_.run_post_frame();
        world_.flush_destroyed();
        run(FramePhase::end_of_frame, 0.0f);
        run(FramePhase::render, 0.0f);
        return;
    }

    // 2. Fixed steps. The small epsilon keeps 1/60 s frames from drifting a step late.
    accumulator_ += dt;
    while (accumulator_ + 1e-6f >= kFixedStep) {
        accumulator_ -= kFixedStep;
        Time::begin_fixed_step();
        world_.run_fixed_update();
        run(FramePhase::physics_step, kFixedStep);
        run(FramePhase::physics_events, kFixedStep);
        Time::end_fixed_step();
    }

    // 3. Start, UI, update.
    world_.run_start();
    run(FramePhase::ui, dt);
    world_.run_update();

    // 4. Routines, then tweens.
    world_.run_routines(false);
    run(FramePhase::tweens, dt);

    // 5. Navigation, then animation.
    run(FramePhase::navigation, dt);
    run(FramePhase::animation, dt);

    // 6. late_update, then end-of-frame routines.
    world_.run_late_update();
    world_.run_routines(true);

    // 7. Destruction, then scene switches (and other deferred work).
    world_.flush_destroyed();
    SceneManager::poll_async();
    world_.run_post_frame();
    world_.flush_destroyed();
    run(FramePhase::end_of_frame, dt);

    // 8. Render.
    run(FramePhase::render, dt);
}

}  // namespace kv
