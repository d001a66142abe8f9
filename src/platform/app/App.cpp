#include "platform/app/App.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/app/CommandLine.h"
#include "platform/app/DataDir.h"
#include "platform/app/Engine.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/OnlineServices.h"
#include "platform/app/Runner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SongLibrary.h"
#include "platform/core/Assets.h"
#include "platform/core/DataFiles.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/TypeRegistry.h"
#include "platform/core/World.h"
#include "platform/input/ScriptedInput.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/Prefs.h"

#ifndef KV_SOURCE_DIR
#define KV_SOURCE_DIR "."
#endif

namespace kv {

namespace {
// The assets folder: beside the executable's source tree, or ./assets.
std::string find_assets() {
    if (const char* env = std::getenv("KESTROVAN_ASSETS")) return env;
    if (std::filesystem::exists("assets/scenes/build.json")) return "assets";
    return std::string(KV_SOURCE_DIR) + "/assets";
}

// A seed from the wall clock's nanoseconds, kept below 2^53 so the trace's JSON number reads back
// exactly, and small enough to type after --seed.
unsigned long long clock_seed() {
    const auto ns = std::chrono::system_clock::now().time_since_epoch().count();
    return (unsigned long long)(ns) % 1000000000000ULL;
}
}  // namespace

int run_app(int argc, const char* const* argv, const GameHooks& game) {
    auto cl = CommandLine::parse(argc, argv);
    if (!cl) {
        std::fprintf(stderr, "kestrovan: %s\n%s", cl.error().c_str(), CommandLine::usage().c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(CommandLine::usage().c_str(), stdout);
        return 0;
    }
    Log::set_verbose(cl->verbose);
    auto data = resolve_data_dir(cl->data_dir);
    if (!data) {
        std::fprintf(stderr, "kestrovan: %s\n", data.error().c_str());
        return 1;
    }
    auto data_lock = DataDirLock::take(data.value());
    if (!data_lock) {
        std::fprintf(stderr, "kestrovan: %s\n", data_lock.error().c_str());
        return 1;
    }
    if (auto log_file = data_file_path(data.value(), "kestrovan.log"))
        Log::open_file(log_file.value());
    else
        Log::error(log_file.error() + "; the log goes to standard error only");
    if (!cl->trace.empty()) Trace::open(cl->trace);

    // With no --seed every launch races differently; the seed is named so a run can be replayed.
    EngineConfig config;
    config.assets_root = find_assets();
    config.data_dir = data.value();
    config.settings_file = cl->settings;
    config.headless = cl->headless;
    config.seed = cl->seed ? *cl->seed : clock_seed();
    config.song = cl->song;
    config.register_types = game.register_types;
    auto engine = std::make_unique<Engine>(config);
    Log::infof("seed {} (replay with --seed {})", config.seed, config.seed);
    Trace::event("seed", {{"seed", config.seed}});
    FrameLoop& loop = engine->loop();
    if (!cl->scene.empty() && !SceneManager::in_build_list(cl->scene)) {
        std::fprintf(stderr, "kestrovan: --scene '%s' is not a scene of the build list\n%s",
                     Log::cut_value(cl->scene).c_str(), CommandLine::usage().c_str());
        engine.reset();
        Trace::close();
        Log::open_file("");
        return 2;
    }

    std::unique_ptr<InputSource> input;
    if (!cl->input.empty()) {
        auto s = ScriptedInput::load(cl->input);
        if (!s)
            Log::error(s.error());
        else
            input = std::move(s.value());
    }
    if (cl->autoplay && game.make_autoplay) input = game.make_autoplay();
    if (input) {
        InputSource* src = input.get();
        loop.add_hook(FramePhase::input,
                      [src](float) { src->poll(Time::frame_count(), Time::time()); });
    }
    open_online_services(loop, data.value());
    // --scene is a developer's shortcut: that scene alone, without the first scene's objects.
    if (cl->scene.empty())
        engine->boot();
    else
        engine->load_scene_now(cl->scene);
    // Awake has run; the level takes effect before the first frame's start().
    if (cl->level && game.set_level) game.set_level(*cl->level);

    RunOptions opts;
    opts.frames = cl->frames;
    opts.seconds = cl->seconds;
    opts.screenshots = cl->screenshots;
    opts.window_w = cl->window_w;
    opts.window_h = cl->window_h;
    const int status = cl->headless ? run_headless(loop, opts) : run_windowed(loop, opts);

    close_online_services();
    engine.reset();  // the scene's last calls may still log and trace
    Trace::close();
    Log::open_file("");
    return status;
}

}  // namespace kv
