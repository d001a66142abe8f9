#pragma once
// Application: requests that reach the app's runner from anywhere (game code included), kept in
// the current world's run state.
#include "platform/core/RunState.h"

namespace kv {

class Application {
public:
    /// Asks the runner to stop after the current frame.
    static void quit() { run_state().quit = true; }
    static bool quit_requested() { return run_state().quit; }
    static void reset() { run_state().quit = false; }
};

}  // namespace kv
