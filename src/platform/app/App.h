#pragma once
// App: start-up and the run loop of the kestrovan command: parses the command line, opens the
// data folder (store, log), loads settings and the build list, registers the engine's and the
// game's types, and runs the headless or the windowed runner.
#include <functional>
#include <memory>

#include "platform/input/Input.h"

namespace kv {

class Registry;

class FrameLoop;

/// What the game hands to the app (the app never includes game headers).
struct GameHooks {
    /// Registers every game type (register_race_types and the others).
    std::function<void(Registry&)> register_types;
    /// The autoplay bot as an input source (for --autoplay).
    std::function<std::unique_ptr<InputSource>()> make_autoplay;
    /// Sets the stored level before the first frame (for --level); the store's keys are the game's.
    std::function<void(int level)> set_level;
};

/// Runs the app; returns the process exit status (2 for a bad command line).
int run_app(int argc, const char* const* argv, const GameHooks& game);

/// Registers every engine component type (core, render, ui, physics, ...).
void register_engine_types(Registry& r);
/// Connects every engine system to the frame loop (physics, tweens, navigation, animation, ui).
void install_engine_systems(FrameLoop& loop);

}  // namespace kv
