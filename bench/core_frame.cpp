// One frame of the core loop with 1,000 objects, each carrying a behaviour that does a little
// work in update and fixed_update and keeps a routine waiting a frame at a time.
#include <benchmark/benchmark.h>

#include "platform/app/FrameLoop.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace kv;

namespace {
class Spinner : public Behaviour {
public:
    float angle = 0;
    int ticks = 0;
    void start() override { start_routine(tick()); }
    void update() override {
        angle += 90.0f * Time::delta_time();
        transform()->set_local_euler_angles(Vec3(0, angle, 0));
    }
    void fixed_update() override { transform()->translate(Vec3(0, 0, 0.001f)); }
    Routine tick() {
        for (;;) {
            ++ticks;
            co_await next_frame();
        }
    }
};

void BM_CoreFrame1000(benchmark::State& state) {
    World world;
    world.make_current();
    FrameLoop loop(world);
    for (int i = 0; i < 1000; ++i) world.create_object("o")->add_component<Spinner>();
    loop.frame(1.0f / 60.0f);
    for (auto _ : state) loop.frame(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_CoreFrame1000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
