// A scene switch builds the new scene first: a file that fails to load leaves the loaded scene
// as it was, says so in one line, and reports no switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "../core/Probe.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/scene_io/SceneManager.h"
#include "support/ErrorLines.h"
#include "support/SceneHarness.h"

namespace {
void reg(Registry&) {
    register_probe();
}

// A scratch assets folder with a good scene "A" and a broken scene "B".
struct ScratchScenes {
    std::filesystem::path root;
    std::string old_root;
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
    SceneHarness h(reg);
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
    SceneHarness h(reg);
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
    SceneHarness h(reg);
    ErrorLines errors;
    EXPECT_FALSE(h.load_text(R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})"));
    const std::string& e = h.last_error();
    EXPECT_NE(e.find("unknown component type 'Nope'"), std::string::npos) << e;
    EXPECT_EQ(e.find("field"), std::string::npos) << e;
}
