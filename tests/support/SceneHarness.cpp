/*
 * Boots an engine for one test in a private temporary folder and drives it by hand, frame by
 * frame. Pointer, text and key input is queued and handed over by a hook in the input phase of the
 * next frame, while the stick is written to the input state directly. The load methods return
 * success and keep the reason for a failure in error_, which a later successful load empties.
 */
#include "support/SceneHarness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/app/App.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Pause.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/scene_io/SceneLoader.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/store/Prefs.h"

using namespace kv;

// Input waiting for the next frame. A second pointer call replaces the first, but text and keys
// add up: "ab" then "c" arrives as "abc" in one frame.
struct SceneHarness::Pending {
    bool has_pointer = false;
    Vec2 pointer{0.0f};
    bool held = false;
    std::string text;
    std::vector<Key> keys;
};

SceneHarness::SceneHarness(void (*register_types)(Registry&), uint64_t seed,
                           const std::string& settings_json, HarnessBoot boot)
    : boot_(boot), pending_(std::make_unique<Pending>()) {
    // Null when no test is running, which is why there is a fallback name.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "harness";
    // Names of parameterised tests contain slashes, which would turn into nested folders:
    // "A/B.C/0" becomes "A_B.C_0".
    for (char& c : name)
        if (c == '/') c = '_';
    dir_ = (std::filesystem::temp_directory_path() /
            ("kestrovan-test-" + std::to_string(::getpid()) + "-" + name))
               .string();
    // Clears what an earlier process with the same id may have left, so the store starts empty.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);

    // The engine boots as the app boots it: the assets' settings (or the test's), the build list,
    // the store in this test's folder, silent audio on the game clock.
    EngineConfig config;
    config.assets_root = std::string(KV_SOURCE_DIR) + "/assets";
    config.data_dir = dir_;
    config.settings_json = settings_json;
    config.load_settings = boot == HarnessBoot::game;  // bare: a test set its own beforehand
    config.headless = true;
    config.stamps_follow_game_time = false;  // tests that read stamps compare with the real clock
    config.seed = seed;
    if (register_types) config.register_types = register_types;
    engine_ = std::make_unique<Engine>(config);
    // A constructor cannot use the ASSERT macros, so the failure is recorded and construction
    // carries on.
    if (!engine_->store()) ADD_FAILURE() << "the test's store did not open in " << dir_;
    engine_->loop().add_hook(FramePhase::input, [this](float) {
        auto& p = *pending_;
        if (p.has_pointer) Input::set_pointer(p.pointer, p.held);
        // Each queued item is dropped once handed over, so it is delivered in one frame only.
        p.has_pointer = false;
        Input::state().text += p.text;
        p.text.clear();
        for (Key k : p.keys) Input::state().keys_down.push_back(k);
        p.keys.clear();
    });
}

SceneHarness::~SceneHarness() {
    // The engine must go before the folder that holds its store, and before the queue its input
    // hook reads.
    engine_.reset();
    std::filesystem::remove_all(dir_);
}

void SceneHarness::reopen_store() {
    engine_->reopen_store();
    if (!engine_->store()) ADD_FAILURE() << "the test's store did not reopen in " << dir_;
}

bool SceneHarness::load_file(const std::string& path) {
    std::string full = path;
    // Relative paths count from the source root, whatever the working directory; a leading slash
    // marks a path to use as it is.
    if (!path.empty() && path[0] != '/') full = std::string(KV_SOURCE_DIR) + "/" + path;
    auto r = SceneLoader::load_scene_file(engine_->world(), full);
    error_ = r ? "" : r.error();
    return bool(r);
}

bool SceneHarness::load_scene(const std::string& name) {
    // Only the first call in game mode boots; later calls, and all calls in bare mode, load
    // directly. The flag is set before the outcome is known, so a failed boot is not repeated as a
    // boot.
    const bool boot = boot_ == HarnessBoot::game && !booted_;
    booted_ = true;
    Status s = boot ? engine_->boot(name) : engine_->load_scene_now(name);
    error_ = s ? "" : s.error();
    return bool(s);
}

// Leaves booted_ alone, so a test can place fixture objects first and still get the full boot from
// its first load_scene.
bool SceneHarness::load_text(const std::string& text) {
    auto r = SceneLoader::load_scene_text(engine_->world(), text, "fixture");
    error_ = r ? "" : r.error();
    return bool(r);
}

void SceneHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) engine_->loop().frame(1.0f / 60.0f);
}

void SceneHarness::step_seconds(double seconds) {
    // Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1, and 0.008 s gives none.
    step(int(seconds * 60.0 + 0.5));
}

void SceneHarness::set_stick(float x, float y) {
    Input::state().has_stick = true;
    Input::state().stick = Vec2(x, y);
}

void SceneHarness::release_stick() {
    Input::state().has_stick = false;
    Input::state().stick = Vec2(0.0f);
}

void SceneHarness::pointer(float x, float y, bool held) {
    pending_->has_pointer = true;
    pending_->pointer = Vec2(x, y);
    pending_->held = held;
}

void SceneHarness::type_text(const std::string& text) {
    pending_->text += text;
}
void SceneHarness::press_key(int key) {
    pending_->keys.push_back(Key(key));
}

GameObject* SceneHarness::object(const std::string& id) const {
    GameObject* found = nullptr;
    engine_->world().for_each_loaded_object([&](GameObject* go) {
        // The walk visits every loaded object, so the check on found keeps the first match if an
        // id occurs twice. Without a match the result is null.
        if (!found && go->file_id() == id) found = go;
    });
    return found;
}
