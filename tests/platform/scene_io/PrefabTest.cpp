#include <gtest/gtest.h>

#include "../core/Probe.h"
#include "platform/core/Assets.h"
#include "platform/scene_io/SceneLoader.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
void reg(Registry&) { register_probe(); }
}  // namespace

// Prefabs are read from the fixtures folder, as if it were the assets folder.
class Prefab : public ::testing::Test {
protected:
    void SetUp() override { Assets::set_root(std::string(KV_SOURCE_DIR) + "/tests/fixtures"); }
};

TEST_F(Prefab, InstanceOverridesFieldsAndPoseAndAddressesInnerIds) {
    SceneHarness h(reg);
    Assets::set_root(std::string(KV_SOURCE_DIR) + "/tests/fixtures");
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "c1", "prefab": "prefabs/Crate.json", "name": "CrateA", "position": [3, 0, 0],
       "components": [{"type": "Probe", "fields": {"number": 5}}]},
      {"id": "c2", "prefab": "prefabs/Crate.json"},
      {"id": "user", "components": [{"type": "Probe", "fields": {"target": {"ref": "c2/lid"}}}]}]})"))
        << h.last_error();
    GameObject* a = h.object("c1");
    GameObject* b = h.object("c2");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->name(), "CrateA");
    EXPECT_EQ(b->name(), "Crate");
    EXPECT_EQ(a->get_component<Probe>()->number, 5);
    EXPECT_EQ(b->get_component<Probe>()->number, 1);
    EXPECT_FLOAT_EQ(a->transform()->position().x, 3.0f);
    // Each copy's inner reference points into that copy; an outside ref reaches an inner id.
    EXPECT_EQ(a->get_component<Probe>()->target.get(), a->transform()->child(0)->game_object());
    EXPECT_EQ(h.get<Probe>("user")->target.get(), b->transform()->child(0)->game_object());
    // The template itself is never found by look-ups.
    EXPECT_EQ(GameObject::find_all_with_tag("Crate").size(), 2u);
}

TEST_F(Prefab, TemplateFieldInstantiatesLikeTheSource) {
    SceneHarness h(reg);
    Assets::set_root(std::string(KV_SOURCE_DIR) + "/tests/fixtures");
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "spawner", "components": [{"type": "Probe", "fields": {"target": {"prefab": "prefabs/Crate.json"}}}]}]})"))
        << h.last_error();
    GameObject* tmpl = h.get<Probe>("spawner")->target.get();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(GameObject::find("Crate"), nullptr);
    GameObject* copy = h.world().instantiate(tmpl, Vec3(0, 0, 9), Quat(1, 0, 0, 0));
    EXPECT_EQ(GameObject::find("Crate"), copy);
    h.world().replace_scene("Next");
    // Templates survive scene loads; the copy does not.
    EXPECT_TRUE(Ref<GameObject>(tmpl));
    EXPECT_EQ(GameObject::find("Crate"), nullptr);
}
