// The UI's per-frame CPU work on the race screen (the real GamePlay scene after Play, joystick
// shown): the pointer pass with a thumb on the joystick, and building the draw list the
// renderer reads.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

namespace {
struct RaceUi {
    SceneHarness h{register_game_types};
    RaceUi() {
        Input::state().screen = Vec2(540, 960);
        // The splash creates the long-lived objects the race screen talks to.
        if (!h.load_scene("Splash") || !h.load_scene("GamePlay"))
            std::fprintf(stderr, "%s\n", h.last_error().c_str());
        h.step();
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
}  // namespace

BENCHMARK_MAIN();
