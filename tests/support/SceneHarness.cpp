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

struct SceneHarness::Pending {
    bool has_pointer = false;
    Vec2 pointer{0.0f};
    bool held = false;
    std::string text;
    std::vector<Key> keys;
};

SceneHarness::SceneHarness(void (*register_types)(Registry&), uint64_t seed)
    : pending_(std::make_unique<Pending>()) {
    Assets::set_root(std::string(KV_SOURCE_DIR) + "/assets");
    SceneManager::load_build_list();
    register_engine_types(Registry::global());
    if (register_types) register_types(Registry::global());
    Random::seed(seed);
    Time::reset();
    Pause::reset();
    MainThreadQueue::clear();
    Input::state() = InputState{};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "harness";
    for (char& c : name)
        if (c == '/') c = '_';
    dir_ = (std::filesystem::temp_directory_path() /
            ("kestrovan-test-" + std::to_string(::getpid()) + "-" + name))
               .string();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    reopen_store();
    world_ = std::make_unique<World>();
    world_->make_current();
    loop_ = std::make_unique<FrameLoop>(*world_);
    loop_->add_hook(FramePhase::input, [this](float) {
        auto& p = *pending_;
        if (p.has_pointer) Input::set_pointer(p.pointer, p.held);
        p.has_pointer = false;
        Input::state().text += p.text;
        p.text.clear();
        for (Key k : p.keys) Input::state().keys_down.push_back(k);
        p.keys.clear();
    });
    install_engine_systems(*loop_);
}

SceneHarness::~SceneHarness() {
    world_->replace_scene("");
    SceneLoader::forget_world(*world_);
    loop_.reset();
    world_.reset();
    Prefs::install(nullptr);
    store_.reset();
    std::filesystem::remove_all(dir_);
}

void SceneHarness::reopen_store() {
    Prefs::install(nullptr);
    store_.reset();
    auto s = KeyValueStore::open(dir_ + "/progress.db");
    if (!s)
        ADD_FAILURE() << s.error();
    else
        store_ = std::move(s.value());
    Prefs::install(store_.get());
}

bool SceneHarness::load_file(const std::string& path) {
    std::string full = path;
    if (!path.empty() && path[0] != '/') full = std::string(KV_SOURCE_DIR) + "/" + path;
    auto r = SceneLoader::load_scene_file(*world_, full);
    error_ = r ? "" : r.error();
    return bool(r);
}

bool SceneHarness::load_scene(const std::string& name) {
    Status s = SceneManager::load_scene_now(name);
    error_ = s ? "" : s.error();
    return bool(s);
}

bool SceneHarness::load_text(const std::string& text) {
    auto r = SceneLoader::load_scene_text(*world_, text, "fixture");
    error_ = r ? "" : r.error();
    return bool(r);
}

void SceneHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) loop_->frame(1.0f / 60.0f);
}

void SceneHarness::step_seconds(double seconds) {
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
    world_->for_each_loaded_object([&](GameObject* go) {
        if (!found && go->file_id() == id) found = go;
    });
    return found;
}
