// Bonus frame report: plays the music level ("LevelBonus") headless with the autoplay bot, from
// the tap to start to the song's end (or the obstacle that ends the run), and reports the CPU
// time of each frame (the song's spectrum, the note chart, the runner's physics, animation and
// UI; no drawing) as p50 / p95 / p99 / max, and the run's speed as a multiple of real time.
// Run it as
//   build/release/bench/bench_bonus_frame [level] [seed]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "FrameTiming.h"
#include "autoplay/Autoplay.h"
#include "bonus/ControlMusic.h"
#include "bonus/GameController.h"
#include "bonus/PlayerControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

namespace {
using bench::percentile;
using bench::thread_cpu_seconds;

bool run_over(const ControlMusic* music) {
    if (!music) return false;
    if (music->isWinGame) return true;
    const GameObject* runner = music->player.get();
    const PlayerControl* control = runner ? runner->get_component<PlayerControl>() : nullptr;
    return control && control->isEndGame;
}
}  // namespace

int main(int argc, char** argv) {
    const int level = argc > 1 ? std::atoi(argv[1]) : 2;
    const uint64_t seed = argc > 2 ? uint64_t(std::atoll(argv[2])) : 1;
    constexpr int kMaxFrames = 200 * 60;

    Log::set_stderr_enabled(false);
    SceneHarness h(register_game_types, seed);
    if (!h.load_scene("LevelBonus")) {
        std::fprintf(stderr, "bench_bonus_frame: %s\n", h.last_error().c_str());
        return 1;
    }
    Prefs::set_int("level_general", level);
    std::unique_ptr<InputSource> bot = make_autoplay();
    h.loop().add_hook(FramePhase::input,
                      [&](float) { bot->poll(Time::frame_count(), Time::time()); });

    // Only the frames of play count: the waiting for the tap is an idle overlay.
    std::vector<double> cpu_ms;
    cpu_ms.reserve(kMaxFrames);
    int frames = 0;
    const auto wall_start = std::chrono::steady_clock::now();
    while (frames++ < kMaxFrames && !run_over(ControlMusic::instance.get())) {
        const bool playing = GameController::instance && GameController::instance->isStartGame;
        const double t0 = thread_cpu_seconds();
        h.step();
        if (playing) cpu_ms.push_back((thread_cpu_seconds() - t0) * 1000.0);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const ControlMusic* music = ControlMusic::instance.get();
    const bool won = music && music->isWinGame;
    if (cpu_ms.empty()) {
        std::fprintf(stderr, "bench_bonus_frame: the level never started\n");
        return 2;
    }
    const double game_seconds = double(frames) / 60.0;
    std::printf("bonus level %d seed %llu: %s after %zu frames of play (song %.1f s, %d notes)\n",
                level, (unsigned long long)seed, won ? "song won" : "run lost or unfinished",
                cpu_ms.size(), music ? music->song_length() : 0.0f, music ? music->indexNote : 0);
    std::printf("cpu per frame: p50 %.3f ms  p95 %.3f ms  p99 %.3f ms  max %.3f ms\n",
                percentile(cpu_ms, 0.50), percentile(cpu_ms, 0.95), percentile(cpu_ms, 0.99),
                *std::max_element(cpu_ms.begin(), cpu_ms.end()));
    std::printf("speed: %.1f x real time (%.2f s wall)\n", game_seconds / wall, wall);
    return 0;
}
