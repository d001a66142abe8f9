#pragma once
// Pause: holds the game still while any reason asks for it (the pause menu, a full-screen ad, the
// window losing focus), in the current world. While paused, frames still poll input, run the UI (so an overlay's
// buttons work), drain the main-thread queue, switch scenes and render; game time, fixed steps,
// physics, start/update/late_update, routines, tweens, navigation and animation do not advance.
#include <cstdint>

#include "platform/core/RunState.h"

namespace kv {

enum class PauseReason : uint32_t {
    menu = 1u << 0,        // the player's pause menu
    ad = 1u << 1,          // a full-screen ad covers the game
    background = 1u << 2,  // the window lost focus or was minimised
};

class Pause {
public:
    /// Turns one reason on or off; the game is paused while any reason is on.
    static void set(PauseReason reason, bool on) {
        if (on)
            run_state().pause_reasons |= uint32_t(reason);
        else
            run_state().pause_reasons &= ~uint32_t(reason);
    }
    /// True while the given reason is on.
    static bool has(PauseReason reason) { return (run_state().pause_reasons & uint32_t(reason)) != 0; }
    /// True while any reason is on.
    static bool active() { return run_state().pause_reasons != 0; }
    /// Clears every reason (a new app run in one process, tests).
    static void reset() { run_state().pause_reasons = 0; }
};

}  // namespace kv
