#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "flow/StoreKeys.h"
#include "opponents/AiPlayer.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/Material.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Prefs.h"
#include "race/BoxPush.h"
#include "race/ControlGame.h"
#include "race/LayoutFixture.h"
#include "race/PlayerController.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

using nlohmann::json;
namespace fx = layout_fixture;

namespace {
bool load_course(SceneHarness& h, const json& scene) {
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, 0);
    const bool ok = h.load_text(scene.dump());
    EXPECT_TRUE(ok) << h.last_error();
    if (ok) h.step();
    return ok;
}

// The dumbbells now lying in a stage's slots, by slot.
std::vector<Dumble_type*> placed_in(SubLevelDetails* s) {
    std::vector<Dumble_type*> out;
    for (auto& slot : s->list_positions)
        for (Transform* c : slot->transform()->children())
            if (auto* d = c->game_object()->get_component<Dumble_type>()) out.push_back(d);
    return out;
}

std::string material_of(Dumble_type* d) {
    return d->mesh ? d->mesh->material_name() : "<no renderer>";
}
}  // namespace

// Slots are claimed in the stage's shuffled order, the copies sit in them as children at their
// position, and a freed slot is the first one handed out again.
TEST(DumbbellPlacing, ClaimsSlotsInShuffledOrderAndReusesFreedOnes) {
    SceneHarness h(register_game_types, 9);
    ASSERT_TRUE(load_course(h, fx::course()));
    SubLevelDetails* s = h.get<SubLevelDetails>("s1");
    ControlGame::instance->instantiate_dumbels_by_sublevel(1, dumbel_color::red);
    for (int k = 0; k < 6; ++k) {
        Dumble_position* slot = s->list_positions[k].get();
        const bool claimed = k < 2;  // nbr_dumbel is 2
        EXPECT_EQ(slot->is_empty, !claimed) << "slot " << k;
        ASSERT_EQ(slot->transform()->child_count(), claimed ? 1 : 0);
        if (!claimed) continue;
        GameObject* d = slot->transform()->child(0)->game_object();
        EXPECT_EQ(d->transform()->position(), slot->transform()->position());
        EXPECT_EQ(d->get_component<Dumble_type>()->color, dumbel_color::red);
        EXPECT_EQ(d->layer(), 8);
    }
    // The racer that takes the dumbbell of slot 0 frees it; the next placing fills it first.
    s->list_positions[0]->is_empty = true;
    s->instantiate_dumbels_by_number(dumbel_color::blue, 2);
    EXPECT_FALSE(s->list_positions[0]->is_empty);
    EXPECT_FALSE(s->list_positions[2]->is_empty);
    EXPECT_TRUE(s->list_positions[3]->is_empty);
    EXPECT_EQ(s->list_positions[0]->transform()->child_count(), 2);
}

// Only opponent colours are listed; the hero's red and the unused colours are kept nowhere.
TEST(DumbbellPlacing, OpponentColoursAreRecordedInPlacingOrder) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(load_course(h, fx::course()));
    SubLevelDetails* s = h.get<SubLevelDetails>("s0");
    s->instantiate_dumbels_by_number(dumbel_color::red, 1);
    s->instantiate_dumbels_by_number(dumbel_color::blue, 2);
    s->instantiate_dumbels_by_number(dumbel_color::gray, 1);
    s->instantiate_dumbels_by_number(dumbel_color::green, 1);
    s->instantiate_dumbels_by_number(dumbel_color::yellow, 1);
    ASSERT_EQ(s->blue_dumbels_list.size(), 2u);
    EXPECT_EQ(s->blue_dumbels_list[0]->transform()->parent(), s->list_positions[1]->transform());
    EXPECT_EQ(s->blue_dumbels_list[1]->transform()->parent(), s->list_positions[2]->transform());
    ASSERT_EQ(s->green_dumbels_list.size(), 1u);
    ASSERT_EQ(s->yellow_dumbels_list.size(), 1u);
    EXPECT_EQ(s->yellow_dumbels_list[0]->color, dumbel_color::yellow);
    EXPECT_EQ(placed_in(s).size(), 6u);
}

TEST(DumbbellPlacing, EachColourShowsItsCircleMaterial) {
    struct Case {
        dumbel_color colour;
        const char* material;
    };
    const std::vector<Case> cases = {
        {dumbel_color::red, "dumbbell_red"},       {dumbel_color::blue, "dumbbell_blue"},
        {dumbel_color::yellow, "dumbbell_yellow"}, {dumbel_color::green, "dumbbell_green"},
        {dumbel_color::gray, "dumbbell_gray"},     {dumbel_color::none, "dumbbell_gray"},
    };
    SceneHarness h(register_game_types);
    ASSERT_TRUE(load_course(h, fx::course()));
    SubLevelDetails* s = h.get<SubLevelDetails>("s0");
    for (const Case& c : cases) {
        SCOPED_TRACE(dumbel_color_name(c.colour));
        for (auto& slot : s->list_positions) slot->is_empty = true;
        s->instantiate_dumbels_by_number(c.colour, 1);
        Dumble_type* d = s->list_positions[0]
                             ->transform()
                             ->children()
                             .back()
                             ->game_object()
                             ->get_component<Dumble_type>();
        EXPECT_EQ(material_of(d), c.material);
    }
}

TEST(DumbbellPlacing, TakeAwayFlightEndsInDestruction) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(load_course(h, fx::course()));
    SubLevelDetails* s = h.get<SubLevelDetails>("s0");
    s->instantiate_dumbels_by_number(dumbel_color::red, 1);
    Ref<Dumble_type> d = placed_in(s)[0];
    d->move_to_player_pos(Vec3(0, 2, 0));
    h.step_seconds(0.15);
    ASSERT_TRUE(d);
    EXPECT_NEAR(d->transform()->local_position().y, 1.0f, 0.15f) << "linear, halfway";
    h.step_seconds(0.2);
    EXPECT_FALSE(d);
}

TEST(DumbbellPlacing, SlotFlightSwitchesTheColliderOnAtTheEnd) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(load_course(h, fx::course()));
    SubLevelDetails* s = h.get<SubLevelDetails>("s0");
    s->instantiate_dumbels_by_number(dumbel_color::blue, 1);
    Dumble_type* d = placed_in(s)[0];
    auto* capsule = d->get_component<CapsuleCollider>();
    capsule->set_enabled(false);
    d->move_to_empty_position(Vec3(5, 0.5, 5));
    h.step_seconds(0.3);
    EXPECT_FALSE(capsule->enabled());
    h.step_seconds(0.25);
    EXPECT_TRUE(capsule->enabled());
    EXPECT_EQ(d->transform()->position(), Vec3(5, 0.5, 5));
}

// The layout and every placing leave a trace line.
TEST(DumbbellPlacing, TraceRecordsKindsAndPlacings) {
    SceneHarness h(register_game_types);
    const std::string path = h.data_dir() + "/trace.jsonl";
    ASSERT_TRUE(Trace::open(path));
    ASSERT_TRUE(load_course(h, fx::course()));
    ControlGame::instance->instantiate_dumbels_by_sublevel(2, dumbel_color::green);
    Trace::close();
    std::ifstream in(path);
    std::vector<json> events;
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    auto find = [&](const std::string& name) -> const json* {
        for (const json& e : events)
            if (e.value("event", e.value("name", "")) == name) return &e;
        return nullptr;
    };
    const json* kinds = find("stage_kinds");
    ASSERT_TRUE(kinds) << "no stage_kinds line";
    const json* placed = find("dumbbells_placed");
    ASSERT_TRUE(placed) << "no dumbbells_placed line";
    const std::string k = kinds->dump(), p = placed->dump();
    EXPECT_NE(k.find("[0,0,0,0]"), std::string::npos) << k;
    EXPECT_NE(p.find("\"green\""), std::string::npos) << p;
    EXPECT_NE(p.find("\"stage\":2"), std::string::npos) << p;
    EXPECT_NE(p.find("\"count\":2"), std::string::npos) << p;
}

// Each broken shape gets one error line naming the object and what is missing, and the race
// goes on.
TEST(LayoutBadInput, OneClearLinePerBrokenShape) {
    struct Case {
        const char* what;
        std::function<void(json&)> damage;
        std::vector<std::string> line_has;
    };
    const std::vector<Case> cases = {
        {"two stages",
         [](json& j) {
             auto& sub = fx::find(j, "control_game")["components"][0]["fields"]["sublvl"];
             sub.erase(sub.begin() + 2, sub.end());
         },
         {"ControlGame", "2 stages"}},
        {"pusher without marker",
         [](json& j) { fx::find(j, "s0_pusher2").erase("children"); },
         {"Stage0", "Pusher0_2", "marker"}},
        {"three materials",
         [](json& j) { fx::stage_fields(j, 1)["mats"].erase(3); },
         {"Stage1", "mats", "3 materials"}},
        {"short LeoDu list",
         [](json& j) { fx::stage_fields(j, 2)["listGround4_LeoDus"].erase(3); },
         {"Stage2", "listGround4_LeoDus", "3 pieces for 4 pushers"}},
        {"no dumbbell template",
         [](json& j) { fx::stage_fields(j, 0)["dumbel"] = nullptr; },
         {"Stage0", "dumbel"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        json scene = fx::course();
        c.damage(scene);
        SceneHarness h(register_game_types);
        ErrorLines errors;
        ASSERT_TRUE(load_course(h, scene));
        if (std::string(c.what) == "no dumbbell template")
            ControlGame::instance->instantiate_dumbels_by_sublevel(0, dumbel_color::red);
        h.step(5);
        ASSERT_EQ(errors.lines.size(), 1u) << errors.text();
        for (const std::string& part : c.line_has)
            EXPECT_NE(errors.lines[0].find(part), std::string::npos) << errors.lines[0];
    }
}

TEST(LayoutBadInput, PlacingStopsWhenTheSlotsRunOut) {
    SceneHarness h(register_game_types);
    ErrorLines errors;
    ASSERT_TRUE(load_course(h, fx::course()));
    SubLevelDetails* s = h.get<SubLevelDetails>("s0");
    s->instantiate_dumbels_by_number(dumbel_color::blue, 4);
    s->instantiate_dumbels_by_number(dumbel_color::red, 10);
    EXPECT_EQ(placed_in(s).size(), 6u);
    EXPECT_EQ(s->blue_dumbels_list.size(), 4u);
    ASSERT_EQ(errors.lines.size(), 1u) << errors.text();
    EXPECT_NE(errors.lines[0].find("Stage0"), std::string::npos);
    EXPECT_NE(errors.lines[0].find("placed 2 of 10 red"), std::string::npos) << errors.text();
    EXPECT_EQ(s->get_empty_position(), nullptr);
    // A stage index outside the course is refused with its own line.
    ControlGame::instance->instantiate_dumbels_by_sublevel(7, dumbel_color::red);
    EXPECT_EQ(errors.lines.size(), 2u);
    h.step(3);
}

// The committed race scene loads, lays itself out at every table level, and places the first
// dumbbells, all without a single error line.
TEST(GamePlayScene, LoadsAndLaysOutWithoutErrors) {
    for (int level : {0, 6, 9, 13, 15}) {
        SCOPED_TRACE("level " + std::to_string(level));
        SceneHarness h(register_game_types);
        ErrorLines errors;
        Prefs::set_int(StoreKeys::FIRSTTIME_GENARAL, 0);
        Prefs::set_int(StoreKeys::LEVEL_GENERAL, level);
        ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
        h.step(2);
        ASSERT_TRUE(ControlGame::instance);
        ASSERT_GE(ControlGame::instance->sublvl.size(), 3u);
        ControlGame::instance->instantiate_dumbels_by_sublevel(0, dumbel_color::red);
        ControlGame::instance->instantiate_dumbels_by_sublevel(1, dumbel_color::blue);
        h.step(10);
        EXPECT_TRUE(errors.lines.empty()) << errors.text();
        for (const char* id : {"control_game", "main_camera"}) EXPECT_TRUE(h.object(id)) << id;
        EXPECT_EQ(h.object("main_camera")->tag(), "MainCamera");
        for (const char* tag : {"pre_pos", "podium_pos", "podium"})
            EXPECT_TRUE(GameObject::find_with_tag(tag)) << tag;
    }
}

// The shapes the racers rely on: pushers and balls on the pusher layer with their markers, each
// driven object with an end ahead in its own lane, red-carrying LeoDu triggers, dumbbells on their
// layer, and room in every stage for four racers' dumbbells plus a refill.
TEST(GamePlayScene, StagesHaveTheShapesTheRacersRelyOn) {
    SceneHarness h(register_game_types);
    Prefs::set_int(StoreKeys::FIRSTTIME_GENARAL, 0);
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, 0);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step();
    float last_end = -1e9f;
    for (const Ref<SubLevelDetails>& s : ControlGame::instance->sublvl) {
        SCOPED_TRACE(s->game_object()->name());
        EXPECT_GE(int(s->list_positions.size()), 4 * s->nbr_dumbel + 10);
        ASSERT_EQ(s->pushers.size(), 4u);
        ASSERT_EQ(s->pusher_balls.size(), 4u);
        ASSERT_EQ(s->listGround4_LeoDus.size(), 4u);
        ASSERT_EQ(s->grouns.size(), 2u);
        for (int i = 0; i < 4; ++i) {
            GameObject* p = s->pushers[i].get();
            GameObject* b = s->pusher_balls[i].get();
            GameObject* l = s->listGround4_LeoDus[i].get();
            EXPECT_EQ(p->layer(), 9);
            EXPECT_EQ(b->layer(), 9);
            EXPECT_NE(b->name().find("PushBall"), std::string::npos);
            EXPECT_NE(l->name().find("Ground4_LeoDu"), std::string::npos);
            EXPECT_TRUE(l->get_component<Collider>()->is_trigger);
            EXPECT_TRUE(p->transform()->child(1)->game_object()->get_component<MeshRenderer>());
            EXPECT_TRUE(b->transform()->child(0)->game_object()->get_component<MeshRenderer>());
            for (GameObject* driven : {p, b, l}) {
                auto* box = driven->get_component<BoxPush>();
                ASSERT_TRUE(box && box->finish_pos);
                const Vec3 end = box->finish_pos->position();
                EXPECT_FLOAT_EQ(end.x, driven->transform()->position().x) << driven->name();
                EXPECT_GT(end.z, p->transform()->position().z + 20.0f) << driven->name();
                last_end = std::max(last_end, end.z);
            }
        }
        Dumble_type* template_type = s->dumbel->get_component<Dumble_type>();
        ASSERT_TRUE(template_type);
        EXPECT_EQ(s->dumbel->layer(), 8);
        EXPECT_EQ(template_type->mat_circles.size(), 4u);
    }
    EXPECT_GT(GameObject::find_with_tag("pre_pos")->transform()->position().z, last_end);
}

// The race start finds the hero and places its dumbbells in the stage it stands in; with no
// opponents in the list, the routine just waits and ends.
TEST(GamePlayScene, RaceStartPlacesTheHerosDumbbellsInItsStage) {
    SceneHarness h(register_game_types);
    ErrorLines errors;
    Prefs::set_int(StoreKeys::FIRSTTIME_GENARAL, 0);
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, 0);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step();
    auto* hero = h.get<PlayerController>("hero");
    ASSERT_TRUE(hero);
    hero->actual_sub_level = 1;
    ControlGame* ctr = ControlGame::instance.get();
    ctr->ai_player_list.clear();
    ctr->instantiate_all_dumbels();
    EXPECT_EQ(ctr->player_script.get(), hero);
    EXPECT_TRUE(placed_in(ctr->sublvl[0].get()).empty());
    const std::vector<Dumble_type*> placed = placed_in(ctr->sublvl[1].get());
    EXPECT_EQ(int(placed.size()), ctr->sublvl[1]->nbr_dumbel);
    for (Dumble_type* d : placed) EXPECT_EQ(d->color, dumbel_color::red);
    h.step_seconds(0.2);
    EXPECT_EQ(ctr->routine_count(), 0);
    EXPECT_TRUE(errors.lines.empty()) << errors.text();
}

// With the opponents in the list, the race start places the hero's dumbbells first, then each
// opponent's in list order, each opponent colour recorded in its stage list; 0.1 s later every
// opponent has planned its tour and set off.
TEST(GamePlayScene, RaceStartSetsTheOpponentsOffAfterPlacing) {
    SceneHarness h(register_game_types);
    ErrorLines errors;
    Prefs::set_int(StoreKeys::FIRSTTIME_GENARAL, 0);
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, 0);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step();
    ControlGame* ctr = ControlGame::instance.get();
    ASSERT_EQ(ctr->ai_player_list.size(), 3u);
    ctr->instantiate_all_dumbels();
    SubLevelDetails* s = ctr->sublvl[0].get();
    const int n = s->nbr_dumbel;
    // Every racer takes the first free slots of the one shuffled order, hero first.
    const dumbel_color order[4] = {dumbel_color::red, ctr->ai_player_list[0]->dumbel_clr,
                                   ctr->ai_player_list[1]->dumbel_clr,
                                   ctr->ai_player_list[2]->dumbel_clr};
    for (int k = 0; k < 4 * n; ++k) {
        Transform* slot = s->list_positions[k]->transform();
        ASSERT_EQ(slot->child_count(), 1) << "slot " << k;
        EXPECT_EQ(slot->child(0)->game_object()->get_component<Dumble_type>()->color, order[k / n]);
    }
    EXPECT_EQ(int(s->blue_dumbels_list.size()), n);
    EXPECT_EQ(int(s->yellow_dumbels_list.size()), n);
    EXPECT_EQ(int(s->green_dumbels_list.size()), n);
    for (auto& ai : ctr->ai_player_list) EXPECT_TRUE(ai->positions_selected_list.empty());
    h.step_seconds(0.15);
    for (auto& ai : ctr->ai_player_list)
        EXPECT_FALSE(ai->positions_selected_list.empty()) << dumbel_color_name(ai->dumbel_clr);
    EXPECT_TRUE(errors.lines.empty()) << errors.text();
}

// Until the win the podium's column lies sunk in the finish ground with its top flush, so that
// nothing of it shows; the rise of 10 brings it out whole, with no gap beneath.
TEST(GamePlayScene, ThePodiumColumnWaitsSunkFlushWithTheGround) {
    SceneHarness h(register_game_types);
    Prefs::set_int(StoreKeys::FIRSTTIME_GENARAL, 0);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    h.step();
    MeshRenderer* column = h.get<MeshRenderer>("podium_column");
    ASSERT_TRUE(column && column->mesh);
    const Bounds b = column->mesh->bounds();
    const Mat4 to_world = column->transform()->local_to_world();
    const float top = (to_world * Vec4(0, b.max.y, 0, 1)).y;
    const float bottom = (to_world * Vec4(0, b.min.y, 0, 1)).y;
    const Vec3 place = GameObject::find_with_tag("podium_pos")->transform()->position();
    EXPECT_NEAR(top, 0.0f, 0.05f);
    EXPECT_NEAR(place.y, top, 0.05f) << "the hero stands on the column's top";
    EXPECT_LE(bottom, top - 10.0f + 0.05f);
}

// The follow camera stays on the course's centre line, so the hero must stay in view anywhere
// between the walls (its centre reaches x = +-6.5 beside a wall, and the outer dumbbell column
// stands at +-6.3), from its feet to its head, at the depth the camera frames it.
TEST(GamePlayScene, TheCameraKeepsTheHeroInViewFromWallToWall) {
    SceneHarness h(register_game_types);
    Prefs::set_int(StoreKeys::FIRSTTIME_GENARAL, 0);
    ASSERT_TRUE(h.load_scene("GamePlay")) << h.last_error();
    Input::state().screen = Vec2(540, 960);
    h.step_seconds(1.0);  // the camera settles behind the hero
    const Vec3 hero = GameObject::find_with_tag("Player")->transform()->position();
    for (float x : {-6.5f, 6.5f})
        for (float y : {hero.y - 1.0f, hero.y + 1.0f}) {
            const Vec3 p = Camera::main()->world_to_screen_point(Vec3(x, y, hero.z));
            EXPECT_GE(p.x, 0.0f) << x << ", " << y;
            EXPECT_LE(p.x, 540.0f) << x << ", " << y;
        }
}
