// A scene switch builds the new scene first: a file that fails to load leaves the loaded scene
// as it was, says so in one line, and reports no switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include "../core/Probe.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/scene_io/SceneManager.h"
#include "support/ErrorLines.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
void reg_switch(Registry&) {
    register_probe();
}

// A scratch assets folder with a good scene "A" and a broken scene "B".
struct ScratchScenes {
    std::filesystem::path root;
    std::string old_root;
    // The harnesses of these tests boot bare: the build list's first scene is not among these.
    ScratchScenes() {
        root = std::filesystem::temp_directory_path() /
               ("kestrovan-switch-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "scenes");
        std::ofstream(root / "scenes/A.json")
            << R"({"objects": [{"id": "keep", "name": "Keep", "components": [{"type": "Probe"}]}]})";
        std::ofstream(root / "scenes/B.json")
            << R"({"objects": [{"id": "x", "name": "X", "components": [{"type": "Probe"}]},
                               {"id": "y", "components": [{"type": "NoSuchType"}]}]})";
        old_root = Assets::root();
        Assets::set_root(root.string());
    }
    ~ScratchScenes() {
        Assets::set_root(old_root);
        std::filesystem::remove_all(root);
    }
};
}  // namespace

TEST(SceneSwitch, ABrokenSceneKeepsTheLoadedOneWithOneLineAndNoLoadedCall) {
    SceneHarness h(reg_switch, 1, "", HarnessBoot::bare);
    ScratchScenes scenes;
    std::vector<std::string> loaded;
    SceneManager::set_on_loaded([&](const std::string& n) { loaded.push_back(n); });
    ASSERT_TRUE(h.load_scene("A")) << h.last_error();
    GameObject* keep = GameObject::find("Keep");
    ASSERT_NE(keep, nullptr);
    Ref<GameObject> keep_ref = keep;

    ErrorLines errors;
    for (const char* bad : {"B", "NoSuchScene"}) {
        SCOPED_TRACE(bad);
        errors.lines.clear();
        EXPECT_FALSE(h.load_scene(bad));
        h.step(2);
        EXPECT_TRUE(keep_ref) << "the loaded scene was thrown away";
        EXPECT_EQ(GameObject::find("Keep"), keep);
        EXPECT_EQ(GameObject::find("X"), nullptr) << "half of the broken scene stayed";
        EXPECT_EQ(SceneManager::active_scene_name(), "A");
        EXPECT_EQ(errors.lines.size(), 1u);
    }
    // The same switch queued by the game (end of frame) and a background one behave alike.
    SceneManager::load_scene("B");
    SceneManager::load_scene_async("B");
    h.step(4);
    EXPECT_TRUE(keep_ref);
    EXPECT_EQ(loaded, std::vector<std::string>{"A"});
    SceneManager::set_on_loaded(nullptr);
}

TEST(SceneSwitch, AGoodSceneReplacesTheLoadedOneAndItsBehavioursWakeOnce) {
    SceneHarness h(reg_switch, 1, "", HarnessBoot::bare);
    ScratchScenes scenes;
    ASSERT_TRUE(h.load_scene("A"));
    Ref<GameObject> first = GameObject::find("Keep");
    ASSERT_TRUE(h.load_scene("A"));
    h.step(1);
    EXPECT_FALSE(first);
    GameObject* second = GameObject::find("Keep");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GameObject::find_objects_of_type<Probe>().size(), 1u);
    const auto& calls = second->get_component<Probe>()->calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "awake"), 1);
}

TEST(SceneSwitch, AnUnknownTypeIsCalledAComponentTypeNotAField) {
    SceneHarness h(reg_switch, 1, "", HarnessBoot::bare);
    ErrorLines errors;
    EXPECT_FALSE(h.load_text(R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})"));
    const std::string& e = h.last_error();
    EXPECT_NE(e.find("unknown component type 'Nope'"), std::string::npos) << e;
    EXPECT_EQ(e.find("field"), std::string::npos) << e;
}

namespace {
// The "scene_loaded" events of a trace file.
std::vector<std::string> loaded_in_trace(const std::string& path) {
    std::vector<std::string> out;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (line.find("\"scene_loaded\"") != std::string::npos) out.push_back(line);
    return out;
}

// Frames run, one at a time, from a background request for `name` until the active scene is
// `name` (at most `limit`); -1 if it never switched in.
int frames_until_active(SceneHarness& h, const std::string& name, int limit = 5) {
    SceneManager::load_scene_async(name);
    for (int n = 1; n <= limit; ++n) {
        h.step(1);
        if (SceneManager::active_scene_name() == name) return n;
    }
    return -1;
}
}  // namespace

// A background load of a broken scene: the running scene goes on, one error line, no trace event.
TEST(SceneSwitch, AFailedBackgroundLoadKeepsTheSceneWithOneErrorLineAndNoLoadedEvent) {
    SceneHarness h(reg_switch, 1, "", HarnessBoot::bare);
    ScratchScenes scenes;
    const std::string trace = h.data_dir() + "/t.jsonl";
    ASSERT_TRUE(Trace::open(trace));
    ASSERT_TRUE(h.load_scene("A")) << h.last_error();
    Ref<GameObject> keep = GameObject::find("Keep");
    for (const char* bad : {"B", "NoSuchScene"}) {
        SCOPED_TRACE(bad);
        ErrorLines errors;
        auto op = SceneManager::load_scene_async(bad);
        h.step(4);
        EXPECT_TRUE(keep) << "the running scene was thrown away";
        EXPECT_EQ(GameObject::find("X"), nullptr) << "half of the broken scene stayed";
        EXPECT_EQ(SceneManager::active_scene_name(), "A");
        EXPECT_EQ(errors.lines.size(), 1u);
        EXPECT_TRUE(op->is_done()) << "a failed load still ends";
    }
    Trace::close();
    const auto loaded = loaded_in_trace(trace);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NE(loaded[0].find("\"A\""), std::string::npos) << loaded[0];
}

// A good background load switches in at the end of the frame after the one it was asked in (a
// request between frames belongs to the next frame), on the same frame in every run, and the
// trace says so on that frame.
TEST(SceneSwitch, AGoodBackgroundLoadSwitchesInAtTheEndOfTheFrameAfterTheRequest) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        SceneHarness h(reg_switch, 1, "", HarnessBoot::bare);
        ScratchScenes scenes;
        std::ofstream(scenes.root / "scenes/C.json")
            << R"({"objects": [{"id": "c", "name": "Other", "components": [{"type": "Probe"}]}]})";
        const std::string trace = h.data_dir() + "/t.jsonl";
        ASSERT_TRUE(Trace::open(trace));
        ASSERT_TRUE(h.load_scene("A")) << h.last_error();
        h.step(3);
        Ref<GameObject> keep = GameObject::find("Keep");
        EXPECT_EQ(frames_until_active(h, "C"), 2);
        const int64_t switched_on = Time::frame_count();
        EXPECT_FALSE(keep);
        EXPECT_NE(GameObject::find("Other"), nullptr);
        Trace::close();
        const auto loaded = loaded_in_trace(trace);
        ASSERT_EQ(loaded.size(), 2u);
        const auto event = nlohmann::json::parse(loaded[1]);
        EXPECT_EQ(event["scene"], "C");
        EXPECT_EQ(event["frame"], switched_on);
    }
}
