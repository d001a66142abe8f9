#include "platform/app/Engine.h"

#include "platform/app/App.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SongLibrary.h"
#include "platform/core/Assets.h"
#include "platform/core/LocalClock.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Pause.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/TypeRegistry.h"
#include "platform/nav/NavSystem.h"
#include "platform/scene_io/SceneLoader.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/store/Prefs.h"

namespace kv {

Engine::Engine(EngineConfig config) : config_(std::move(config)) {
    // Settings kept in place are those set before this engine (outside any world, in a test).
    nlohmann::json kept = Settings::all();
    // The world comes first: the clock, the random stream, the settings, the store's handle and
    // every system's state of the run are its.
    world_ = std::make_unique<World>();
    world_->make_current();
    Assets::set_root(config_.assets_root);
    if (!config_.settings_json.empty()) {
        auto j = nlohmann::json::parse(config_.settings_json, nullptr, false);
        if (j.is_discarded()) Log::error("settings given in code are not JSON; using defaults");
        Settings::set_json(j.is_discarded() ? nlohmann::json::object() : j);
    } else if (config_.load_settings) {
        Settings::load(config_.settings_file);
    } else {
        Settings::set_json(std::move(kept));
    }
    if (Status s = SceneManager::load_build_list(); !s) Log::error(s.error());
    open_store();

    Random::seed(config_.seed);
    MainThreadQueue::clear();
    LocalClock::follow_game_time(config_.headless && config_.stamps_follow_game_time);
    register_engine_types(world_->types());
    if (config_.register_types) config_.register_types(world_->types());

    // Headless runs stay silent and follow the game clock; a window opens the sound card, or runs
    // silent the same way (with one information line) when none opens.
    AudioSystem::open(config_.headless ? AudioMode::silent : AudioMode::device);
    SongLibrary::configure(config_.data_dir, config_.song);
    // A course's navigation mesh is baked once per layout and kept in the data folder.
    if (!config_.data_dir.empty())
        world_->system_state<NavSystem>().set_bake_cache(config_.data_dir + "/navmesh");

    loop_ = std::make_unique<FrameLoop>(*world_);
    install_engine_systems(*loop_);
    SceneManager::set_on_loaded([](const std::string& name) {
        Trace::event("scene_loaded", {{"scene", name}});
    });
}

Engine::~Engine() {
    world_->replace_scene("");
    SceneLoader::forget_world(*world_);
    SceneManager::set_on_loaded(nullptr);
    loop_.reset();
    // Its systems (sound, tweens, navigation, animators, the store's handle) go after its objects.
    world_.reset();
    store_.reset();
}

void Engine::open_store() {
    auto s = KeyValueStore::open(config_.data_dir + "/progress.db");
    if (!s) Log::error(s.error());
    store_ = s ? std::move(s.value()) : nullptr;
    Prefs::install(store_.get());
}

void Engine::reopen_store() {
    Prefs::install(nullptr);
    store_.reset();
    open_store();
}

Status Engine::load_scene_now(const std::string& name) {
    return SceneManager::load_scene_now(name);
}

std::string Engine::first_scene() {
    const auto& list = SceneManager::build_list();
    return list.empty() ? "Splash" : list.front();
}

Status Engine::boot(const std::string& scene) {
    const std::string first = first_scene();
    Status s = load_scene_now(first);
    if (!s || scene.empty() || scene == first) return s;
    return load_scene_now(scene);
}

}  // namespace kv
