#pragma once
// SceneHarness: a whole engine for a test, booted by the same Engine class as the app (settings,
// build list, types, silent audio, the scene-loaded trace), with its store in a temporary folder
// that is removed at the end. It loads a fixture or a real scene (after the first scene's
// long-lived objects, as a player's run has them), feeds the joystick or pointer, steps whole
// frames of 1/60 s, and lets a test read objects by their scene-file id.
#include <memory>
#include <string>

#include "game/EngineNames.h"
#include "platform/app/Engine.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/store/KeyValueStore.h"

/// How much of the game a harness boots. `game` (the default) boots as the app does: the assets'
/// settings, and before the first scene of the build list a test loads by name, the build list's
/// first scene with the long-lived objects it keeps across loads. `bare` keeps the settings
/// already in place and loads a named scene alone (tests of one scene's own start-up).
enum class HarnessBoot { game, bare };

class SceneHarness {
public:
    /// `register_types` adds the game's types (pass register_game_types for game tests).
    /// `settings_json` replaces the settings for this test (a JSON object's text).
    explicit SceneHarness(void (*register_types)(class Registry&) = nullptr, uint64_t seed = 1,
                          const std::string& settings_json = "",
                          HarnessBoot boot = HarnessBoot::game);
    ~SceneHarness();

    /// Loads a scene file by path (absolute, or relative to the repository). False on error;
    /// the error text is in last_error().
    bool load_file(const std::string& path);
    /// Loads a scene of assets/scenes by name, as the game does. The first one a `game` harness
    /// loads comes after the build list's first scene, as in a player's run.
    bool load_scene(const std::string& name);
    /// Loads a scene from JSON text.
    bool load_text(const std::string& json_text);
    const std::string& last_error() const { return error_; }

    /// Steps n frames of exactly 1/60 s.
    void step(int frames = 1);
    /// Steps frames until `seconds` of game time have passed.
    void step_seconds(double seconds);

    /// The joystick value the next frames see (as a script would feed it); release() clears it.
    void set_stick(float x, float y);
    void release_stick();
    /// Presses (held=true) or releases the pointer at a screen position for the next frame.
    void pointer(float x, float y, bool held);
    /// Types text into the focused field during the next frame.
    void type_text(const std::string& text);
    /// Presses a key during the next frame.
    void press_key(int key);

    /// The object loaded with this scene-file id (null if absent or destroyed).
    GameObject* object(const std::string& id) const;
    template <typename T>
    T* get(const std::string& id) const {
        GameObject* go = object(id);
        return go ? go->get_component<T>() : nullptr;
    }

    World& world() { return engine_->world(); }
    kv::FrameLoop& loop() { return engine_->loop(); }
    kv::KeyValueStore& store() { return *engine_->store(); }
    kv::Engine& engine() { return *engine_; }
    /// The temporary data folder of this harness.
    const std::string& data_dir() const { return dir_; }
    /// Closes and reopens the store file (persistence tests).
    void reopen_store();

private:
    std::unique_ptr<kv::Engine> engine_;
    std::string dir_;
    std::string error_;
    HarnessBoot boot_;
    bool booted_ = false;
    struct Pending;
    std::unique_ptr<Pending> pending_;
};
