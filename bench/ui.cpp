// The UI's per-frame work on the real GamePlay scene. CPU only, on the race screen (after Play,
// joystick shown): the pointer pass with a thumb on the joystick, and building the draw list
// the renderer reads. Drawn: the whole UI pass (draw list, batch, GL draw, glFinish) over a
// plain clear at 540 x 960 on an offscreen window, for the start screen with its name cards
// and for the race HUD with a thumb on the stick, next to the clear alone; software GL uses
// LP_NUM_THREADS=2 unless set. Wall time is the figure to read (the rasteriser's threads do most of
// the work); on a busy machine run it with --benchmark_repetitions=9 and read the min lines.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/app/Window.h"
#include "platform/app/WindowUiPass.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
struct RaceUi {
    SceneHarness h{register_game_types};
    /// `race`: press Play and wait past the name reveal; else stay on the start screen.
    explicit RaceUi(bool race = true) {
        Input::state().screen = Vec2(540, 960);
        // The splash creates the long-lived objects the race screen talks to.
        if (!h.load_scene("Splash") || !h.load_scene("GamePlay"))
            std::fprintf(stderr, "%s\n", h.last_error().c_str());
        h.step();
        if (!race) return;
        if (Button* play = find_button("BTN_Play")) play->click();
        h.step_seconds(6.0);  // past the name reveal: the in-race panel and joystick show
    }
    Button* find_button(const std::string& method) {
        Button* found = nullptr;
        h.world().for_each_loaded_object([&](GameObject* go) {
            if (Button* b = go->get_component<Button>())
                for (const BoundCall& c : b->on_click)
                    if (c.method == method) found = b;
        });
        return found;
    }
};

void BM_UiPointerPass(benchmark::State& state) {
    RaceUi race;
    UiSystem ui;
    Input::set_pointer(Vec2(270, 800), true);
    float x = 0;
    for (auto _ : state) {
        Input::begin_frame();
        x = x > 100 ? 0 : x + 1;
        Input::set_pointer(Vec2(220 + x, 800), true);
        ui.update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_UiPointerPass)->Unit(benchmark::kMicrosecond);

void BM_UiDrawList(benchmark::State& state) {
    RaceUi race;
    std::vector<UiDrawItem> items;
    for (auto _ : state) {
        UiSystem::build_draw_list(Vec2(540, 960), items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = double(items.size());
}
BENCHMARK(BM_UiDrawList)->Unit(benchmark::kMicrosecond);
// The offscreen window and GL objects, made once for every drawing benchmark.
struct Gpu {
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem> scene;
    std::unique_ptr<WindowUiPass> ui;

    static Gpu* get() {
        static Gpu* gpu = [] {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("LP_NUM_THREADS", "2", 0);
            auto g = new Gpu;
            WindowConfig cfg;
            cfg.hidden = true;
            cfg.vsync = false;
            auto win = Window::open(cfg);
            if (!win) {
                std::fprintf(stderr, "bench_ui: no window: %s\n", win.error().c_str());
                return static_cast<Gpu*>(nullptr);
            }
            g->window = std::move(win.value());
            g->scene = std::make_unique<RenderSystem>();
            Status s = g->scene->init(Assets::root());
            if (s) {
                g->ui = std::make_unique<WindowUiPass>(g->scene->textures());
                s = g->ui->init();
            }
            if (!s) {
                std::fprintf(stderr, "bench_ui: %s\n", s.error().c_str());
                return static_cast<Gpu*>(nullptr);
            }
            return g;
        }();
        return gpu;
    }

    void clear() {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window->width(), window->height());
        glClearColor(0.3f, 0.6f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

void draw_ui_frames(benchmark::State& state, bool race, bool with_ui) {
    Gpu* gpu = Gpu::get();
    if (!gpu) {
        state.SkipWithError("no GL window");
        return;
    }
    RaceUi ui(race);
    if (race) {
        // A thumb on the stick, as while racing: the ring and the knob show.
        ui.h.pointer(270, 800, true);
        ui.h.step(2);
        ui.h.pointer(230, 770, true);
        ui.h.step(2);
    }
    gpu->scene->gather();  // the camera that places the racers' name labels
    const int w = gpu->window->width(), h = gpu->window->height();
    auto frame = [&] {
        gpu->clear();
        if (with_ui) gpu->ui->draw(w, h, gpu->scene->frame().camera);
        glFinish();
    };
    for (int i = 0; i < 5; ++i) frame();  // the software rasteriser compiles shaders on first use
    for (auto _ : state) frame();
    state.counters["draw_calls"] = double(gpu->ui->draw_calls());
}

// Wall time; with --benchmark_repetitions the fastest run is reported too, the figure least
// moved by other work on a shared machine.
void drawn(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics("min", [](const std::vector<double>& v) {
            return *std::min_element(v.begin(), v.end());
        });
}

void BM_ClearOnly(benchmark::State& state) {
    draw_ui_frames(state, true, false);
}
BENCHMARK(BM_ClearOnly)->Apply(drawn);

void BM_UiDrawStartScreen(benchmark::State& state) {
    draw_ui_frames(state, false, true);
}
BENCHMARK(BM_UiDrawStartScreen)->Apply(drawn);

void BM_UiDrawRaceHud(benchmark::State& state) {
    draw_ui_frames(state, true, true);
}
BENCHMARK(BM_UiDrawRaceHud)->Apply(drawn);
}  // namespace

BENCHMARK_MAIN();
