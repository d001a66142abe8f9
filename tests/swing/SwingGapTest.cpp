// The gap of the swing scene: a hero let go too early falls and tries the level again; one let
// go at the far turn lands on the far side; one whose level lost its swing pieces is set down
// there. Stored progress never changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "flow/StoreKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/store/Prefs.h"
#include "race/RegisterGameTypes.h"
#include "support/ErrorLines.h"
#include "support/SceneHarness.h"
#include "swing/PlayerSwing.h"
#include "swing/SwingArea.h"

using namespace kv;

namespace {
struct GapScene {
    SceneHarness h{register_game_types};
    std::string trace;
    GameObject* hero = nullptr;
    PlayerSwing* swing = nullptr;

    explicit GapScene(bool broken = false) {
        trace = h.data_dir() + "/t.jsonl";
        Trace::open(trace);
        EXPECT_TRUE(h.load_scene("GamePlaySwing")) << h.last_error();
        Prefs::set_int(StoreKeys::LEVEL_GENERAL, 4);
        Prefs::set_int(StoreKeys::COIN, 120);
        if (broken) h.world().destroy(GameObject::find("SwingAreaControl"));
        hero = GameObject::find_with_tag("Player");
        swing = hero->get_component<PlayerSwing>();
        h.step(3);  // standing on the ledge
    }
    ~GapScene() { Trace::close(); }

    /// Puts the hero in the air over the gap, just past the ledge at z, and lets it start.
    void off_the_ledge(float z) {
        hero->transform()->set_position(Vec3(-1.5f, 1.0f, z));
        for (int i = 0; i < 10 && !swing->isSwinging; ++i) h.step();
    }
    int events(const std::string& name, const std::string& who) const {
        std::ifstream in(trace);
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            const auto e = nlohmann::json::parse(line);
            n += e.value("event", "") == name && e.value("who", "") == who;
        }
        return n;
    }
    void expect_store_kept() const {
        EXPECT_EQ(Prefs::get_int(StoreKeys::LEVEL_GENERAL, 0), 4);
        EXPECT_EQ(Prefs::get_int(StoreKeys::COIN, 0), 120);
    }
};
}  // namespace

TEST(SwingGap, LetGoTooEarlyTheHeroFallsAndTriesTheLevelAgain) {
    GapScene g;
    g.off_the_ledge(-11.0f);
    ASSERT_TRUE(g.swing->isSwinging);
    GameObject* release = GameObject::find("btn_release");
    ASSERT_TRUE(release);  // shown while the hero swings
    g.swing->CancelSwingPlayer();  // near the bottom of the swing, over the gap
    g.h.step(2);
    EXPECT_FALSE(GameObject::find("btn_release"));
    for (int i = 0; i < 180 && g.h.world().active_scene_name() == "GamePlaySwing"; ++i) g.h.step();
    EXPECT_EQ(g.events("swing_fell", "hero"), 1);
    EXPECT_EQ(g.events("swing_landed", "hero"), 0);
    EXPECT_EQ(g.h.world().active_scene_name(), "Loading");
    g.expect_store_kept();
}

TEST(SwingGap, LetGoAtTheFarTurnTheHeroLandsOnTheFarSide) {
    GapScene g;
    g.off_the_ledge(-10.5f);
    ASSERT_TRUE(g.swing->isSwinging);
    SwingArea* area = g.swing->area();
    for (int i = 0; i < 300 && area->speedSwingDirection > 0.0f; ++i) g.h.step();
    g.swing->CancelSwingPlayer();
    for (int i = 0; i < 120 && g.events("swing_landed", "hero") == 0; ++i) g.h.step();
    EXPECT_EQ(g.events("swing_landed", "hero"), 1);
    EXPECT_EQ(g.events("swing_fell", "hero"), 0);
    EXPECT_GT(g.hero->transform()->position().z, -4.0f);
    g.h.step(60);
    EXPECT_EQ(g.h.world().active_scene_name(), "GamePlaySwing");
    g.expect_store_kept();
}

TEST(SwingGap, WithoutItsSwingPiecesTheLevelSetsTheHeroDownOnTheFarSide) {
    ErrorLines errors;
    GapScene g(true);
    g.off_the_ledge(-11.0f);
    EXPECT_FALSE(g.swing->isSwinging);
    for (int i = 0; i < 180 && g.hero->transform()->position().z < -4.0f; ++i) g.h.step();
    EXPECT_GT(g.hero->transform()->position().z, -4.0f);
    EXPECT_GT(g.hero->transform()->position().y, 0.0f);
    EXPECT_EQ(g.h.world().active_scene_name(), "GamePlaySwing");
    int hero_lines = 0;
    for (const auto& l : errors.lines) hero_lines += l.find("web swing") != std::string::npos;
    EXPECT_EQ(hero_lines, 1);  // one line for the level, not one per character
    g.expect_store_kept();
}
