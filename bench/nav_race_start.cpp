// The race's first frames and the navigation bake: plays a whole autoplayed race of the real race
// scene headless and reports frame 0 and the worst frame by CPU time and by wall time (a frame
// that waits for the bake on the worker shows in wall time, not CPU time), the frame that took
// the baked mesh, and p50 / p99 of both. Headless frames run far faster than real time, so the
// opponents set off (and need the mesh) a few milliseconds after frame 0; the third argument
// paces that many first frames at 60 Hz, as a player's game runs them. Run it as
//   build/release/bench/bench_nav_race_start [level] [seed] [paced_frames]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "FrameReport.h"
#include "autoplay/Autoplay.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/nav/NavSystem.h"
#include "platform/store/Prefs.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

using bench::percentile;
using bench::thread_cpu_seconds;

namespace {
double wall_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

size_t worst(const std::vector<double>& v) {
    size_t at = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (v[i] > v[at]) at = i;
    return at;
}
}  // namespace

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 0;
    const uint64_t seed = argc > 2 ? uint64_t(std::atoll(argv[2])) : 1;
    const int paced_frames = argc > 3 ? std::atoi(argv[3]) : 0;
    constexpr int kMaxFrames = 300 * 60;

    Log::set_stderr_enabled(false);
    SceneHarness h(register_game_types, seed);
    if (!h.load_scene("GamePlay")) {
        std::fprintf(stderr, "bench_nav_race_start: %s\n", h.last_error().c_str());
        return 1;
    }
    Prefs::set_int("level_general", level);
    std::unique_ptr<InputSource> bot = make_autoplay();
    h.loop().add_hook(FramePhase::input,
                      [&](float) { bot->poll(Time::frame_count(), Time::time()); });
    bool won = false;
    const int sink = Log::add_sink([&](LogLevel, std::string_view line) {
        if (line == "you wiiiin") won = true;
    });

    std::vector<double> cpu_ms, wall_ms;
    int taken_at = -1;
    bool was_baking = false;
    const auto paced_start = std::chrono::steady_clock::now();
    while (!won && int(cpu_ms.size()) < kMaxFrames) {
        const int frame = int(cpu_ms.size());
        if (frame < paced_frames)
            std::this_thread::sleep_until(paced_start +
                                          std::chrono::microseconds(int64_t(frame) * 16667));
        const double c0 = thread_cpu_seconds(), w0 = wall_seconds();
        h.step();
        cpu_ms.push_back((thread_cpu_seconds() - c0) * 1000.0);
        wall_ms.push_back((wall_seconds() - w0) * 1000.0);
        const bool baking = NavSystem::current().baking();
        if (was_baking && !baking && taken_at < 0) taken_at = int(cpu_ms.size()) - 1;
        was_baking = baking;
    }
    Log::remove_sink(sink);

    const size_t worst_cpu = worst(cpu_ms), worst_wall = worst(wall_ms);
    std::printf("race level %d seed %llu: %s after %zu frames (the first %d at 60 Hz)\n", level,
                (unsigned long long)seed, won ? "hero on the podium" : "NOT FINISHED",
                cpu_ms.size(), paced_frames);
    std::printf("frame 0: cpu %.3f ms  wall %.3f ms\n", cpu_ms[0], wall_ms[0]);
    std::printf("worst cpu: frame %zu %.3f ms   worst wall: frame %zu %.3f ms\n", worst_cpu,
                cpu_ms[worst_cpu], worst_wall, wall_ms[worst_wall]);
    if (taken_at >= 0)
        std::printf("baked mesh taken in frame %d: cpu %.3f ms  wall %.3f ms\n", taken_at,
                    cpu_ms[size_t(taken_at)], wall_ms[size_t(taken_at)]);
    else
        std::printf("baked mesh taken in frame 0 or never (no bake on a worker)\n");
    std::printf("cpu p50 %.3f ms  p99 %.3f ms   wall p50 %.3f ms  p99 %.3f ms\n",
                percentile(cpu_ms, 0.5), percentile(cpu_ms, 0.99), percentile(wall_ms, 0.5),
                percentile(wall_ms, 0.99));
    return won ? 0 : 2;
}
