#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "platform/app/FrameLoop.h"
#include "platform/app/InputPump.h"
#include "platform/app/Runner.h"
#include "platform/app/Window.h"
#include "platform/app/WindowFrame.h"
#include "platform/core/Application.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/RenderScale.h"
#include "platform/render/Screenshot.h"

namespace kv {

namespace {
// Screenshots requested on the command line, taken in game-time order.
class ScreenshotQueue {
public:
    explicit ScreenshotQueue(std::vector<std::pair<double, std::string>> shots)
        : shots_(std::move(shots)) {
        std::stable_sort(shots_.begin(), shots_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    /// Saves every shot whose time has come from the frame just drawn (before the swap).
    void take_due(double time, int width, int height) {
        while (next_ < shots_.size() && time + 1e-9 >= shots_[next_].first) {
            const auto& [at, file] = shots_[next_++];
            Status s = Screenshot::save_png(file, width, height);
            if (s)
                // The trace keeps every log line and no paths: name the file only.
                Log::infof("screenshot at {:.2f} s saved ({})", time,
                           std::filesystem::path(file).filename().string());
            else
                Log::error(s.error());
        }
    }

    /// Reports shots the run ended before.
    void report_missed(double time) const {
        for (size_t i = next_; i < shots_.size(); ++i)
            Log::errorf("screenshot at {:.2f} s not taken: the run ended at {:.2f} s",
                        shots_[i].first, time);
    }

private:
    std::vector<std::pair<double, std::string>> shots_;
    size_t next_ = 0;
};

}  // namespace

int run_windowed(FrameLoop& loop, const RunOptions& o) {
    WindowConfig cfg;
    cfg.width = o.window_w;
    cfg.height = o.window_h;
    cfg.depth = false;  // WindowFrame draws the 3D pass offscreen
    auto win = Window::open(cfg);
    if (!win) {
        Log::errorf("cannot open the window: {}", win.error());
        return 1;
    }
    Window& w = *win.value();
    // With the offscreen driver nobody watches: frames are exactly 1/60 s of game time, as in
    // headless runs, so screenshots of a seeded run are reproducible and come as fast as the
    // machine draws them.
    const bool offscreen = w.video_driver() == "offscreen";
    if (offscreen)
        Log::warningf("video: offscreen driver, no display server needed ({})", w.gl_description());
    // The 3D pass's resolution: fixed, or chosen from the frame times to keep the budget. Frames
    // under the offscreen driver are not real time, so there the scale stays as set.
    RenderScaleConfig scale_config = RenderScaleConfig::from_settings();
    if (offscreen) scale_config.automatic = false;
    auto frame = std::make_unique<WindowFrame>();
    if (Status s = frame->init(Assets::root(), scale_config.nearest, scale_config.hard_shadow_scale); !s) {
        Log::errorf("cannot start drawing: {}", s.error());
        return 1;
    }
    RenderScale scale(scale_config);
    frame->set_scene_scale(scale.scale());
    set_active_window(&w);
    InputPump input(w);
    // The hook outlives this run inside the loop; it draws only while the run lasts.
    auto target = std::make_shared<WindowFrame*>(frame.get());
    loop.add_hook(FramePhase::render, [target, &w](float) {
        if (*target) (*target)->render(w.width(), w.height());
    });
    ScreenshotQueue screenshots(o.screenshots);
    Application::reset();

    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool running = true;
    long frames = 0;
    while (running && !quit_requested()) {
        // Input events are read before the frame's input phase clears the per-frame state, so
        // they are applied from inside it.
        loop.set_event_pump([&] { running = input.poll() && running; });
        const auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (offscreen || dt <= 0) dt = 1.0f / 60.0f;
        loop.frame(dt);  // clamps dt to 0.1 s
        screenshots.take_due(Time::time(), w.width(), w.height());
        w.swap();
        ++frames;
        if (o.frames && frames >= *o.frames) break;
        if (o.seconds && Time::time() + 1e-9 >= *o.seconds) break;
        const auto spent = clock::now() - now;
        if (scale.add_frame(std::chrono::duration<float>(spent).count())) {
            frame->set_scene_scale(scale.scale());
            Log::infof("3D pass at {:.0f} % of the window ({}x{}): typical frame {:.1f} ms",
                       scale.scale() * 100.0f, WindowFrame::scaled(w.width(), scale.scale()),
                       WindowFrame::scaled(w.height(), scale.scale()),
                       scale.last_typical() * 1000.0f);
        }
        // 60 Hz cap when vsync is off or ineffective.
        if (offscreen || w.vsync()) continue;
        const auto budget = std::chrono::microseconds(16667);
        if (spent < budget) std::this_thread::sleep_for(budget - spent);
    }
    screenshots.report_missed(Time::time());
    *target = nullptr;
    loop.set_event_pump(nullptr);
    set_active_window(nullptr);
    return 0;
}

}  // namespace kv
