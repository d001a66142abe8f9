#pragma once
// Engine: the booted engine of one run: the world, its frame loop with every system hooked in,
// the progress store, the assets root and the world's state those systems read (settings, build
// list, clock, random stream, audio). The app and the tests boot through this one class, so a
// test runs the engine that players run. One Engine at a time; it makes its world current.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/app/FrameLoop.h"
#include "platform/core/Result.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

namespace kv {

class Registry;

struct EngineConfig {
    std::string assets_root;  // the assets folder
    std::string data_dir;  // holds progress.db and the kept navigation meshes (the log and
                           // trace are the app's)
    std::string settings_file;  // empty: the assets' settings.json, or the defaults
    std::string settings_json;  // when set, the settings themselves (tests), instead of a file
    bool load_settings = true;  // false: keep the settings already in place (tests set them)
    bool headless = true;  // silent audio on the game clock; else the sound card
    bool stamps_follow_game_time = true;  // stored time stamps follow the game clock (headless)
    uint64_t seed = 1;  // the one random stream's seed
    std::string song;  // a song file for the music level (--song), or empty
    std::function<void(Registry&)> register_types;  // the game's component types
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    FrameLoop& loop() { return *loop_; }
    /// The progress store, or null when it could not be opened (the error was logged).
    KeyValueStore* store() { return store_.get(); }
    const EngineConfig& config() const { return config_; }

    /// Closes and reopens the store file (persistence tests).
    void reopen_store();
    /// Loads a scene of the build list now, as the first scene of a run is loaded.
    Status load_scene_now(const std::string& name);
    /// Starts the game as a player starts it: the build list's first scene, whose long-lived
    /// objects (the game manager, the sound manager, the ad controller) survive the next loads;
    /// then `scene`, when it names another one, loaded at once in its place.
    Status boot(const std::string& scene = "");
    /// The build list's first scene (the splash when the list could not be read).
    static std::string first_scene();

private:
    void open_store();

    EngineConfig config_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<World> world_;
    std::unique_ptr<FrameLoop> loop_;
};

}  // namespace kv
