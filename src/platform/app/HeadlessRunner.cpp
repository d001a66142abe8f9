#include "platform/app/FrameLoop.h"
#include "platform/app/Runner.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {
bool g_quit = false;
Window* g_window = nullptr;
}  // namespace

void set_active_window(Window* w) {
    g_window = w;
}
Window* active_window() {
    return g_window;
}

void request_quit() {
    g_quit = true;
}
bool quit_requested() {
    return g_quit;
}

int run_headless(FrameLoop& loop, const RunOptions& o) {
    constexpr float kDt = 1.0f / 60.0f;
    long limit = 600;
    if (o.frames) limit = *o.frames;
    if (o.seconds) limit = long(*o.seconds * 60.0 + 0.5);
    if (!o.screenshots.empty()) Log::info("screenshots need the windowed runner; none are saved");
    g_quit = false;
    for (long i = 0; i < limit && !g_quit; ++i) loop.frame(kDt);
    return 0;
}
