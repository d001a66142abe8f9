#pragma once
// The two runners: headless (exactly 1/60 s per frame, deterministic) and windowed (SDL2).
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv {

class FrameLoop;
class Window;

struct RunOptions {
    std::optional<long> frames;
    std::optional<double> seconds;
    std::vector<std::pair<double, std::string>> screenshots;
    int window_w = 540, window_h = 960;
};

/// Runs frames of exactly 1/60 s until the frame or time limit (or a quit request).
int run_headless(FrameLoop& loop, const RunOptions& o);
/// Opens the window and runs until it closes or a limit is reached.
int run_windowed(FrameLoop& loop, const RunOptions& o);

/// Asks the running runner to stop after this frame (application quit).
void request_quit();
bool quit_requested();

/// The window of the windowed runner (null when headless); renderers and screenshots use it.
void set_active_window(Window* w);
Window* active_window();

}  // namespace kv
