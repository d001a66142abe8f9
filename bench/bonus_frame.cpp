// Bonus level frame report: plays the music bonus level of the real scene headless with the
// autoplay bot (tap to start, the whole song, the result panel) and reports the CPU time of each
// frame (the song's spectrum, the chart, the runner, physics, animation and UI; no drawing) as
// p50 / p95 / p99 / max. Run it as
//   build/release/bench/bench_bonus_frame [seed]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FrameReport.h"
#include "autoplay/Autoplay.h"
#include "bonus/ControlMusic.h"
#include "bonus/PlayerControl.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

int main(int argc, char** argv) {
    const uint64_t seed = argc > 1 ? uint64_t(std::atoll(argv[1])) : 1;
    constexpr int kMaxFrames = 200 * 60;

    Log::set_stderr_enabled(false);
    SceneHarness h(register_game_types, seed);
    if (!h.load_scene("LevelBonus")) {
        std::fprintf(stderr, "bench_bonus_frame: %s\n", h.last_error().c_str());
        return 1;
    }
    Prefs::set_int("level_general", 2);
    std::unique_ptr<InputSource> bot = make_autoplay();
    h.loop().add_hook(FramePhase::input,
                      [&](float) { bot->poll(Time::frame_count(), Time::time()); });
    auto* runner = h.get<PlayerControl>("runner");
    auto over = [&] {
        return (ControlMusic::instance && ControlMusic::instance->isWinGame) ||
               (runner && runner->isEndGame);
    };

    std::vector<double> cpu_ms;
    cpu_ms.reserve(kMaxFrames);
    const auto wall_start = std::chrono::steady_clock::now();
    while (!over() && int(cpu_ms.size()) < kMaxFrames) {
        const double t0 = bench::thread_cpu_seconds();
        h.step();
        cpu_ms.push_back((bench::thread_cpu_seconds() - t0) * 1000.0);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const bool won = ControlMusic::instance && ControlMusic::instance->isWinGame;
    const double game_seconds = double(cpu_ms.size()) / 60.0;
    std::printf("bonus level seed %llu: %s after %zu frames (%.1f game s), %d boxes, %d notes\n",
                (unsigned long long)seed,
                won                           ? "song won"
                : runner && runner->isEndGame ? "run lost on an obstacle"
                                              : "NOT FINISHED",
                cpu_ms.size(), game_seconds, runner ? runner->count : 0,
                ControlMusic::instance ? ControlMusic::instance->indexNote : 0);
    std::printf("cpu per frame: p50 %.3f ms  p95 %.3f ms  p99 %.3f ms  max %.3f ms\n",
                bench::percentile(cpu_ms, 0.50), bench::percentile(cpu_ms, 0.95),
                bench::percentile(cpu_ms, 0.99), *std::max_element(cpu_ms.begin(), cpu_ms.end()));
    std::printf("speed: %.1f x real time (%.2f s wall)\n", game_seconds / wall, wall);
    return over() ? 0 : 2;
}
