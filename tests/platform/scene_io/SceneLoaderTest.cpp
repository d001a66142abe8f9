/*
 * Loads scenes from JSON text through SceneHarness and checks both outcomes: fields and references
 * that arrive in the Probe component, and broken input that is refused with a message precise
 * enough to find the mistake. Each test builds its own harness with reg_loader, so the "Probe"
 * type is known before any text is parsed. A failed load is judged by last_error, by the world's
 * object count or by the logged error lines.
 */
#include <gtest/gtest.h>

#include "../core/Probe.h"
#include "platform/core/Log.h"
#include "platform/scene_io/SceneLoader.h"
#include "support/SceneHarness.h"
#include "support/ErrorLines.h"

using namespace kv;

namespace {
void reg_loader(Registry&) {
    register_probe();
}

struct BrokenCase {
    const char* name;
    const char* json;
    // Matched as plain substrings, in any order. The id is written with its quotes because a bare
    // a would match almost any message.
    std::vector<const char*> must_name;  // texts the one error line must hold
};
}  // namespace

TEST(SceneLoader, LoadsFieldsAndReferences) {
    SceneHarness h(reg_loader);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "a", "name": "A", "tag": "T", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Probe", "fields": {"number": 4, "speed": 2.5, "label": "x",
          "offset": [1, 0, 0], "peer": {"ref": "b", "component": "Probe"}}}]},
      {"id": "b", "name": "B", "components": [{"type": "Probe", "enabled": false}]}]})"))
        << h.last_error();
    Probe* a = h.get<Probe>("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->number, 4);
    EXPECT_FLOAT_EQ(a->speed, 2.5f);
    EXPECT_EQ(a->label, "x");
    // Object "b" is listed after "a", so this also covers a reference to an object further down
    // the file.
    EXPECT_EQ(a->peer.get(), h.get<Probe>("b"));
    EXPECT_FALSE(a->peer->enabled());
    EXPECT_EQ(a->game_object()->layer(), 3);
    EXPECT_NEAR(a->game_object()->transform()->euler_angles().y, 90, 1e-3);
}

TEST(SceneLoader, BrokenFilesFailWithOneLineNamingFileObjectAndField) {
    // The bad JSON case names no object, since the text breaks off before it can be parsed into
    // any.
    const std::vector<BrokenCase> cases = {
        {"bad json", R"({"objects": [ {"id": "a", )", {"fixture", "JSON"}},
        {"unknown component",
         R"({"objects": [{"id": "a", "components": [{"type": "Nope"}]}]})",
         {"fixture", "'a'", "Nope"}},
        {"unknown field",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"nmber": 1}}]}]})",
         {"fixture", "'a'", "Probe.nmber"}},
        {"wrong type",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"number": "four"}}]}]})",
         {"fixture", "'a'", "Probe.number", "integer"}},
        {"dangling reference",
         R"({"objects": [{"id": "a", "components": [{"type": "Probe", "fields": {"target": {"ref": "ghost"}}}]}]})",
         {"fixture", "'a'", "Probe.target", "ghost"}},
        {"bad vector",
         R"({"objects": [{"id": "a", "position": [1, 2]}]})",
         {"fixture", "'a'", "position"}},
        {"duplicate id", R"({"objects": [{"id": "a"}, {"id": "a"}]})", {"fixture", "'a'", "twice"}},
        {"missing prefab",
         R"({"objects": [{"id": "a", "prefab": "prefabs/NoSuch.json"}]})",
         {"fixture", "'a'", "prefab"}},
    };
    for (const BrokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh harness for each case keeps one failure's objects and message out of the next.
        SceneHarness h(reg_loader);
        // Taken before the load and compared afterwards, so the check does not assume that the
        // harness starts with an empty world.
        const size_t before = h.world().object_count();
        ErrorLines errors;
        EXPECT_FALSE(h.load_text(c.json));
        const std::string& e = h.last_error();
        EXPECT_EQ(e.find('\n'), std::string::npos) << e;
        for (const char* part : c.must_name) EXPECT_NE(e.find(part), std::string::npos) << e;
        // Nothing of a broken file stays in the scene.
        h.world().flush_destroyed();
        EXPECT_EQ(h.world().object_count(), before);
    }
}

TEST(SceneLoader, BrokenSceneOnSwitchLogsOneErrorAndKeepsRunning) {
    SceneHarness h(reg_loader);
    // Created after the harness, so that the count below covers the failed switch and not the
    // harness's own start.
    ErrorLines errors;
    EXPECT_FALSE(h.load_scene("NoSuchScene"));
    EXPECT_EQ(errors.lines.size(), 1u);
    h.step(3);  // the frame loop keeps going on the empty scene
}
