// Race frame report: plays a whole race of the real race scene headless with the autoplay bot
// (start screen, Play, three stages, the podium) and reports the CPU time of each frame (logic,
// physics, animation, UI; no drawing) as p50 / p95 / p99 / max, and the run's speed as a multiple
// of real time. Run it as
//   build/release/bench/bench_race_frame [level] [seed]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "FrameReport.h"
#include "autoplay/Autoplay.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using bench::percentile;
using bench::thread_cpu_seconds;

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 0;
    const uint64_t seed = argc > 2 ? uint64_t(std::atoll(argv[2])) : 1;
    constexpr int kMaxFrames = 300 * 60;

    Log::set_stderr_enabled(false);
    SceneHarness h(register_game_types, seed);
    if (!h.load_scene("GamePlay")) {
        std::fprintf(stderr, "bench_race_frame: %s\n", h.last_error().c_str());
        return 1;
    }
    // As the command line's --level: after the first-run defaults, before the first frame.
    Prefs::set_int("level_general", level);
    std::unique_ptr<InputSource> bot = make_autoplay();
    h.loop().add_hook(FramePhase::input,
                      [&](float) { bot->poll(Time::frame_count(), Time::time()); });
    bool won = false;
    int stages = 0;
    const int sink = Log::add_sink([&](LogLevel, std::string_view line) {
        if (line == "you wiiiin") won = true;
        if (line == "ddd" || line == "to podium") ++stages;
    });

    std::vector<double> cpu_ms;
    cpu_ms.reserve(kMaxFrames);
    const auto wall_start = std::chrono::steady_clock::now();
    while (!won && int(cpu_ms.size()) < kMaxFrames) {
        const double t0 = thread_cpu_seconds();
        h.step();
        cpu_ms.push_back((thread_cpu_seconds() - t0) * 1000.0);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    Log::remove_sink(sink);

    const double game_seconds = double(cpu_ms.size()) / 60.0;
    std::printf("race level %d seed %llu: %s after %zu frames (%.1f game s)\n", level,
                (unsigned long long)seed, won ? "hero on the podium" : "NOT FINISHED",
                cpu_ms.size(), game_seconds);
    std::printf("cpu per frame: p50 %.3f ms  p95 %.3f ms  p99 %.3f ms  max %.3f ms\n",
                percentile(cpu_ms, 0.50), percentile(cpu_ms, 0.95), percentile(cpu_ms, 0.99),
                *std::max_element(cpu_ms.begin(), cpu_ms.end()));
    std::printf("speed: %.1f x real time (%.2f s wall)\n", game_seconds / wall, wall);
    return won ? 0 : 2;
}
