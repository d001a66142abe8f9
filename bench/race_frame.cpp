// Race frame report: plays a whole race of the real race scene headless with the autoplay bot
// (start screen, Play, three stages, the podium) and reports the CPU time of each frame (logic,
// physics, animation, UI; no drawing) as p50 / p95 / p99 / max, and the run's speed as a multiple
// of real time: once for the game alone (the bot's own polling taken out) and once with the bot,
// so a slow bot cannot hide in, or flatter, the game's figures. Run it as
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

using namespace kv;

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
    // The bot's share of each frame: its thread time and wall time while polling.
    double bot_cpu = 0.0, bot_wall = 0.0;
    h.loop().add_hook(FramePhase::input, [&](float) {
        const double c0 = thread_cpu_seconds();
        const auto w0 = std::chrono::steady_clock::now();
        bot->poll(Time::frame_count(), Time::time());
        bot_wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        bot_cpu += thread_cpu_seconds() - c0;
    });
    bool won = false;
    int stages = 0;
    const int sink = Log::add_sink([&](LogLevel, std::string_view line) {
        if (line == "you wiiiin") won = true;
        if (line == "ddd" || line == "to podium") ++stages;
    });

    std::vector<double> cpu_ms, game_ms, bot_ms;
    cpu_ms.reserve(kMaxFrames);
    game_ms.reserve(kMaxFrames);
    bot_ms.reserve(kMaxFrames);
    double bot_wall_total = 0.0;
    const auto wall_start = std::chrono::steady_clock::now();
    while (!won && int(cpu_ms.size()) < kMaxFrames) {
        bot_cpu = bot_wall = 0.0;
        const double t0 = thread_cpu_seconds();
        h.step();
        const double frame = (thread_cpu_seconds() - t0) * 1000.0;
        cpu_ms.push_back(frame);
        bot_ms.push_back(bot_cpu * 1000.0);
        game_ms.push_back(frame - bot_cpu * 1000.0);
        bot_wall_total += bot_wall;
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    Log::remove_sink(sink);

    const double game_seconds = double(cpu_ms.size()) / 60.0;
    std::printf("race level %d seed %llu: %s after %zu frames (%.1f game s)\n", level,
                (unsigned long long)seed, won ? "hero on the podium" : "NOT FINISHED",
                cpu_ms.size(), game_seconds);
    const auto row = [](const char* what, const std::vector<double>& ms) {
        std::printf("%s p50 %.3f ms  p95 %.3f ms  p99 %.3f ms  max %.3f ms\n", what,
                    percentile(ms, 0.50), percentile(ms, 0.95), percentile(ms, 0.99),
                    *std::max_element(ms.begin(), ms.end()));
    };
    row("cpu per frame, game without the bot:", game_ms);
    row("cpu per frame, the bot's polling:   ", bot_ms);
    row("cpu per frame, game with the bot:   ", cpu_ms);
    const double game_wall = wall - bot_wall_total;
    std::printf("speed, game without the bot: %.1f x real time (%.2f s wall)\n",
                game_seconds / game_wall, game_wall);
    std::printf("speed, game with the bot:    %.1f x real time (%.2f s wall)\n",
                game_seconds / wall, wall);
    return won ? 0 : 2;
}
