#include "platform/app/FrameLoop.h"
#include "platform/app/Runner.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"

namespace kv {

namespace {
// The window the current world's run draws into (none when headless).
struct RunWindow {
    Window* window = nullptr;
};
}  // namespace

void set_active_window(Window* w) {
    World::current_state<RunWindow>().window = w;
}
Window* active_window() {
    return World::current_state<RunWindow>().window;
}

void request_quit() {
    Application::quit();
}
bool quit_requested() {
    return Application::quit_requested();
}

int run_headless(FrameLoop& loop, const RunOptions& o) {
    constexpr float kDt = 1.0f / 60.0f;
    long limit = 600;
    if (o.frames) limit = *o.frames;
    if (o.seconds) limit = long(*o.seconds * 60.0 + 0.5);
    if (!o.screenshots.empty()) Log::warning("screenshots need the windowed runner; none are saved");
    // Layout and the bot's aim follow --window headless too, as they would in a window.
    Input::state().screen = Vec2(float(o.window_w), float(o.window_h));
    Application::reset();
    for (long i = 0; i < limit && !Application::quit_requested(); ++i) loop.frame(kDt);
    return 0;
}

}  // namespace kv
