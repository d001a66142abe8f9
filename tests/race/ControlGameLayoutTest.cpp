/*
 * Builds a course as JSON, stores a level number, runs one frame and checks how ControlGame laid
 * the stages out. The checks follow the layout's own path: the kinds of the first three stages,
 * the shuffled lanes, the colours and materials of the pushers and balls, then the surfaces each
 * kind shows. Scene edits are made on the JSON before loading, since the layout runs in the first
 * frame. The random generator and the stored level are shared state, so the tests set the level on
 * every load and pass a seed where the draw matters.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "flow/StoreKeys.h"
#include "platform/core/Random.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Prefs.h"
#include "race/BoxPush.h"
#include "race/ControlGame.h"
#include "race/LayoutFixture.h"
#include "race/RegisterGameTypes.h"
#include "support/SceneHarness.h"

using namespace kv;

using nlohmann::json;
namespace fx = layout_fixture;
using C = ConstaneGame;

namespace {
// Loads the course at a stored level and runs the first frame (the layout).
bool load(SceneHarness& h, const json& scene, int level = 0) {
    // The level has to be stored before the first step, because the layout done in that frame
    // depends on it.
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, level);
    // The JSON is turned into text here, so later changes to the scene object no longer reach the
    // loaded course.
    const bool ok = h.load_text(scene.dump());
    EXPECT_TRUE(ok) << h.last_error();
    if (ok) h.step();
    return ok;
}

// Stages are found by their fixture ids: s0 is the first, s3 the fourth.
SubLevelDetails* stage(SceneHarness& h, int i) {
    return h.get<SubLevelDetails>("s" + std::to_string(i));
}

std::array<int, 3> first_three_kinds(SceneHarness& h) {
    return {stage(h, 0)->indexGround, stage(h, 1)->indexGround, stage(h, 2)->indexGround};
}

// A missing object and an object without a renderer give the same marker text, so a failed
// comparison prints something readable instead of crashing.
std::string material_of(GameObject* go) {
    auto* r = go ? go->get_component<MeshRenderer>() : nullptr;
    return r ? r->material_name() : "<no renderer>";
}

// Children are told apart by their order in the fixture: a pusher's marker is child 1, a ball's is
// child 0, and a ground's surfaces are children 0 to 2.
GameObject* child(GameObject* go, int i) {
    return go->transform()->child(i)->game_object();
}

// The object must be set and carry a BoxPush; neither is checked here.
dumbel_color colour_of(const Ref<GameObject>& go) {
    return go->get_component<BoxPush>()->color;
}
}  // namespace

TEST(ControlGameLevels, TableLevelsGetTheirFixedKinds) {
    const std::map<int, std::array<int, 3>> table = {
        {0, {C::IS_PUSH, C::IS_PUSH, C::IS_PUSH}},
        {1, {C::IS_PUSH, C::IS_SWIM, C::IS_PUSH}},
        {3, {C::IS_PUSH, C::IS_SWIM, C::IS_SKATES}},
        {4, {C::IS_PUSH, C::IS_SWIM, C::IS_PUSH_BALL}},
        {6, {C::IS_LEO_DU, C::IS_PUSH, C::IS_PUSH_BALL}},
        {7, {C::IS_SWIM, C::IS_PUSH, C::IS_STILTS}},
        {9, {C::IS_SWIM, C::IS_FLY, C::IS_PUSH_BALL}},
        {10, {C::IS_PUSH, C::IS_PUSH_BALL, C::IS_BO}},
        {12, {C::IS_RUSH, C::IS_SWIM, C::IS_PUSH}},
        {13, {C::IS_SKATES, C::IS_ROOF, C::IS_STILTS}},
    };
    for (const auto& [level, kinds] : table) {
        SCOPED_TRACE("level " + std::to_string(level));
        json scene = fx::course();
        // The fourth stage lies past the three kinds a level fixes, so it gets a known kind that
        // must survive the layout.
        fx::stage_fields(scene, 3)["indexGround"] = C::IS_ROOF;
        SceneHarness h(register_game_types);
        ASSERT_TRUE(load(h, scene, level));
        EXPECT_EQ(first_three_kinds(h), kinds);
        // Stages past the table keep the kind the scene gave them.
        EXPECT_EQ(stage(h, 3)->indexGround, C::IS_ROOF);
    }
}

TEST(ControlGameLevels, TableLevelKindsDoNotDependOnTheSeed) {
    for (uint64_t seed : {1u, 2u, 99u}) {
        SceneHarness h(register_game_types, seed);
        ASSERT_TRUE(load(h, fx::course(), 13));
        EXPECT_EQ(first_three_kinds(h),
                  (std::array<int, 3>{C::IS_SKATES, C::IS_ROOF, C::IS_STILTS}));
    }
}

// Other levels draw three distinct kinds from IS_PUSH..IS_STILTS; over many draws each of the six
// turns up in every stage, and the table-only kinds never do.
TEST(ControlGameLevels, RandomLevelsDrawThreeDistinctKindsFromTheFirstSix) {
    // One set per stage, so a kind that only ever turns up in, say, the first stage still fails
    // the count for the other two.
    std::array<std::set<int>, 3> seen;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        // Seeding anew on each pass makes the 300 draws the same on every run, so this test cannot
        // fail by chance.
        Random::seed(seed);
        const std::array<int, 3> k = ControlGame::random_kinds();
        ASSERT_NE(k[0], k[1]);
        ASSERT_NE(k[0], k[2]);
        ASSERT_NE(k[1], k[2]);
        for (int s = 0; s < 3; ++s) {
            ASSERT_GE(k[s], C::IS_PUSH);
            ASSERT_LE(k[s], C::IS_STILTS);
            seen[s].insert(k[s]);
        }
    }
    // The range checks above leave only the kinds from IS_PUSH to IS_STILTS, so a set of six means
    // each of them was seen. With even draws, the chance of one being absent after 300 tries is
    // (5/6)^300, practically zero.
    for (int s = 0; s < 3; ++s) EXPECT_EQ(seen[s].size(), 6u) << "stage " << s;
}

TEST(ControlGameLevels, LevelsOffTheTableAreLaidOutAtRandom) {
    for (int level : {14, 15, 16, 18, 20, 41}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // No table entry is what sends a level to the random draw, so this is checked before the
        // layout itself.
        EXPECT_FALSE(ControlGame::table_kinds(level).has_value());
        SceneHarness h(register_game_types, 7);
        ASSERT_TRUE(load(h, fx::course(), level));
        const auto k = first_three_kinds(h);
        // A set drops duplicates, so a size of 3 means the three stages all differ.
        EXPECT_EQ(std::set<int>(k.begin(), k.end()).size(), 3u);
        for (int kind : k) EXPECT_LE(kind, C::IS_STILTS);
    }
}

// Fisher-Yates with j drawn from [i, n): every slot reaches the first place equally often,
// including the one already there.
TEST(StageShuffles, SlotShuffleIsUniform) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(load(h, fx::course()));
    SubLevelDetails* s = stage(h, 0);
    const std::vector<Ref<Dumble_position>> original = s->list_positions;
    std::map<Dumble_position*, int> first;
    const int runs = 1200;
    for (int r = 0; r < runs; ++r) {
        // Each run starts from the same order. Shuffling the previous result again would mix the
        // slots further and could hide a biased single shuffle.
        s->list_positions = original;
        s->shuffle_list_all_circles_position();
        std::set<Dumble_position*> distinct;
        for (auto& p : s->list_positions) distinct.insert(p.get());
        // The list keeps its length, so a slot written twice would push another one out and leave
        // fewer distinct pointers.
        ASSERT_EQ(distinct.size(), original.size()) << "the shuffle lost or doubled a slot";
        ++first[s->list_positions[0].get()];
    }
    // If j were drawn from [i + 1, n), the slot that starts in first place could never stay there,
    // and only five of the six would be counted.
    ASSERT_EQ(first.size(), original.size());
    for (auto& [slot, count] : first) {
        // An even shuffle puts each of the six slots first about 200 times in 1200 runs. The
        // spread is about 13, so the limits of 130 and 270 leave more than five times that on
        // either side.
        EXPECT_GT(count, runs / 6 - 70);
        EXPECT_LT(count, runs / 6 + 70);
    }
}

// After the layout, pusher i and LeoDu piece i still stand in the same lane and share a colour,
// and the colours of the list positions are yellow, red, blue, green whatever the shuffle did.
TEST(StageShuffles, PushersKeepTheirLeoDuPiecesAndColoursFollowListPosition) {
    // Collects the lane of the red pusher for each seed. The pairing checks below would also pass
    // if nothing were shuffled, so the set must end up with more than one lane.
    std::set<float> red_lanes;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        SceneHarness h(register_game_types, seed);
        ASSERT_TRUE(load(h, fx::course(), 6));  // stage 0 is IS_LEO_DU
        SubLevelDetails* s = stage(h, 0);
        ASSERT_EQ(s->pushers.size(), 4u);
        const dumbel_color expected[4] = {dumbel_color::yellow, dumbel_color::red,
                                          dumbel_color::blue, dumbel_color::green};
        for (int j = 0; j < 4; ++j) {
            // The pieces are compared by x because the lanes lie side by side; equal x at the same
            // index shows that both lists were shuffled with the same swaps.
            EXPECT_FLOAT_EQ(s->pushers[j]->transform()->position().x,
                            s->listGround4_LeoDus[j]->transform()->position().x);
            EXPECT_EQ(colour_of(s->pushers[j]), expected[j]);
            EXPECT_EQ(colour_of(s->listGround4_LeoDus[j]), expected[j]);
        }
        // The named references must point at the objects of the matching list position: 0 yellow,
        // 1 red, 2 blue, 3 green.
        EXPECT_EQ(s->red_push, s->pushers[1]);
        EXPECT_EQ(s->red_leodu, s->listGround4_LeoDus[1]);
        EXPECT_EQ(s->yellow_push, s->pushers[0]);
        EXPECT_EQ(s->blue_leodu, s->listGround4_LeoDus[2]);
        EXPECT_EQ(s->green_push, s->pushers[3]);
        red_lanes.insert(s->red_push->transform()->position().x);
    }
    EXPECT_GT(red_lanes.size(), 1u) << "the red pusher never changed lanes across seeds";
}

TEST(StageShuffles, SameSeedSameLayout) {
    // The lanes of all pushers are stored stage by stage in list order, so comparing the two
    // vectors compares every pusher with itself in the other run.
    std::vector<float> lanes[2];
    for (int run = 0; run < 2; ++run) {
        SceneHarness h(register_game_types, 5);
        ASSERT_TRUE(load(h, fx::course(), 0));
        for (int i = 0; i < 3; ++i)
            for (auto& p : stage(h, i)->pushers) lanes[run].push_back(p->transform()->position().x);
    }
    EXPECT_EQ(lanes[0], lanes[1]);
}

TEST(PusherColours, MaterialsMarkersAndReferencesFollowTheSlots) {
    SceneHarness h(register_game_types, 3);
    ASSERT_TRUE(load(h, fx::course(), 0));
    SubLevelDetails* s = stage(h, 0);
    const char* names[4] = {"pusher_yellow", "pusher_red", "pusher_blue", "pusher_green"};
    for (int i = 0; i < 4; ++i) {
        GameObject* p = s->pushers[i].get();
        EXPECT_EQ(material_of(p), names[i]);
        EXPECT_EQ(material_of(child(p, 1)), names[i]) << "the marker shares its pusher's material";
        // Child 0 has no renderer, so the marker has to be picked by its index, not as the first
        // child.
        EXPECT_EQ(material_of(child(p, 0)), "<no renderer>");
        // Only the hero's red pusher keeps its marker.
        EXPECT_EQ(child(p, 1)->active_self(), i == 1);
        EXPECT_TRUE(p->get_component<Collider>()->enabled());
    }
    // Balls are left alone off IS_PUSH_BALL stages.
    for (auto& b : s->pusher_balls) {
        // Still none, not one of the four colours: the colouring skips the balls here rather than
        // colouring them and then hiding them.
        EXPECT_EQ(b->get_component<BoxPush>()->color, dumbel_color::none);
        EXPECT_FALSE(b->active_self());
    }
}

// The colour is the slot's, not what the material looks like: a stage whose materials are
// listed in the dumbbell order (red, blue, yellow, green) gets a "yellow" pusher showing red.
TEST(PusherColours, ColourComesFromTheSlotOrderNotTheMaterial) {
    json scene = fx::course();
    // Slot 0 now holds the red material and slot 1 the blue one, while the slots still mean
    // yellow, red, blue and green in that order.
    fx::stage_fields(scene, 0)["mats"] = {
        "materials/race/pusher_red.json", "materials/race/pusher_blue.json",
        "materials/race/pusher_yellow.json", "materials/race/pusher_green.json"};
    SceneHarness h(register_game_types);
    ASSERT_TRUE(load(h, scene));
    SubLevelDetails* s = stage(h, 0);
    EXPECT_EQ(material_of(s->pushers[0].get()), "pusher_red");
    EXPECT_EQ(colour_of(s->pushers[0]), dumbel_color::yellow);
    EXPECT_EQ(colour_of(s->pushers[1]), dumbel_color::red);
    // The red reference follows the colour field, so it points at the pusher from slot 1, which
    // shows blue.
    EXPECT_EQ(material_of(s->red_push.get()), "pusher_blue");
}

// Two slots holding materials of one name: the first match decides, so both pushers are yellow
// and nothing is red.
TEST(PusherColours, FirstMatchingSlotWins) {
    json scene = fx::course();
    // Slot 1, normally red, now has the same material name as slot 0, so the pusher using it is
    // matched to slot 0.
    fx::stage_fields(scene, 0)["mats"][1] = "materials/race/pusher_yellow.json";
    SceneHarness h(register_game_types);
    ASSERT_TRUE(load(h, scene));
    SubLevelDetails* s = stage(h, 0);
    EXPECT_EQ(colour_of(s->pushers[0]), dumbel_color::yellow);
    EXPECT_EQ(colour_of(s->pushers[1]), dumbel_color::yellow);
    EXPECT_FALSE(s->red_push);
    // The marker of the second pusher is normally the one left on; with no red pusher it goes off
    // like the rest.
    EXPECT_FALSE(child(s->pushers[1].get(), 1)->active_self());
}

TEST(PusherColours, BallStageColoursBallsByTheirFixedPositions) {
    SceneHarness h(register_game_types, 11);
    ASSERT_TRUE(load(h, fx::course(), 4));  // stage 2 is IS_PUSH_BALL
    SubLevelDetails* s = stage(h, 2);
    const dumbel_color expected[4] = {dumbel_color::yellow, dumbel_color::red, dumbel_color::blue,
                                      dumbel_color::green};
    // A ball and its marker use different material sets for the same colour: the ball takes
    // ball_red while its marker takes pusher_red.
    const char* ball_names[4] = {"ball_yellow", "ball_red", "ball_blue", "ball_green"};
    const char* marker_names[4] = {"pusher_yellow", "pusher_red", "pusher_blue", "pusher_green"};
    for (int k = 0; k < 4; ++k) {
        GameObject* b = s->pusher_balls[k].get();
        EXPECT_FLOAT_EQ(b->transform()->position().x, fx::lane_x(k)) << "balls are not shuffled";
        EXPECT_EQ(colour_of(s->pusher_balls[k]), expected[k]);
        EXPECT_EQ(material_of(b), ball_names[k]);
        EXPECT_EQ(material_of(child(b, 0)), marker_names[k]);
        EXPECT_EQ(child(b, 0)->active_self(), k == 1);
    }
    EXPECT_EQ(s->red_push_ball, s->pusher_balls[1]);
    EXPECT_EQ(s->green_push_ball, s->pusher_balls[3]);
}

TEST(PusherColours, RedPusherLosesItsColliderOnLeoDuAndRoofStages) {
    SceneHarness h(register_game_types, 4);
    ASSERT_TRUE(load(h, fx::course(), 13));  // stage 1 is IS_ROOF, stages 0 and 2 are not
    for (int i = 0; i < 3; ++i) {
        SubLevelDetails* s = stage(h, i);
        for (auto& p : s->pushers) {
            // Only one pusher in the three stages may lose its collider: the red one of stage 1.
            // The others are checked too, so switching off a whole stage would fail.
            const bool off = i == 1 && p == s->red_push;
            EXPECT_EQ(p->get_component<Collider>()->enabled(), !off) << "stage " << i;
        }
    }
}

// What each kind shows: the ground's own renderer, which surface is on (and with what
// material), the pushers' renderers and activity, the balls and the LeoDu scenery.
TEST(StageSurfaces, EachKindShowsItsSurface) {
    struct Case {
        int kind;
        bool ground_mesh;
        int surface;  // the child switched on, or -1
        const char* surface_mat;  // material of surface 0 when it changes, or null
        // The renderer and the object are switched separately: on a ball stage the pushers are
        // inactive with their renderers left on, on a swim stage they are active with their
        // renderers off.
        bool pusher_mesh;
        bool pushers_active;
        bool balls_active;
        bool leodu_scenery;
    };
    // Surface 0 serves four kinds and is told apart by its material, while surface 1 keeps its own
    // and differs by the LeoDu scenery. The last row is a number no kind uses: it must look like
    // IS_PUSH.
    const std::vector<Case> cases = {
        {C::IS_PUSH, true, -1, nullptr, true, true, false, false},
        {C::IS_SWIM, false, 0, "surface_water", false, true, false, false},
        {C::IS_SKATES, false, 1, nullptr, false, true, false, false},
        {C::IS_PUSH_BALL, true, -1, nullptr, true, false, true, false},
        {C::IS_LEO_DU, false, 1, nullptr, false, true, false, true},
        {C::IS_STILTS, false, 2, nullptr, false, true, false, false},
        {C::IS_FLY, false, 0, "Ground6_Fly_Mat", false, true, false, false},
        {C::IS_BO, false, 0, "Ground7_Bo_Mat", false, true, false, false},
        {C::IS_RUSH, false, 0, "Ground8_Rush_Mat", false, true, false, false},
        {C::IS_ROOF, false, 1, nullptr, false, true, false, true},
        {42, true, -1, nullptr, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        json scene = fx::course();
        // The kind goes on the fourth stage because level 0 overwrites the first three with
        // IS_PUSH.
        fx::stage_fields(scene, 3)["indexGround"] = c.kind;
        SceneHarness h(register_game_types);
        // Created before loading, so that errors logged during the load and the layout are caught.
        ErrorLines errors;
        ASSERT_TRUE(load(h, scene, 0));
        EXPECT_TRUE(errors.lines.empty()) << errors.text();
        SubLevelDetails* s = stage(h, 3);
        GameObject* ground = s->grouns[0].get();
        EXPECT_EQ(ground->get_component<MeshRenderer>()->enabled(), c.ground_mesh);
        // With surface at -1 no k matches, so all three children must be off.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(child(ground, k)->active_self(), k == c.surface) << "surface " << k;
        if (c.surface_mat) {
            EXPECT_EQ(material_of(child(ground, 0)), c.surface_mat);
        }
        for (auto& p : s->pushers) {
            EXPECT_EQ(p->get_component<MeshRenderer>()->enabled(), c.pusher_mesh);
            EXPECT_EQ(p->active_self(), c.pushers_active);
        }
        for (auto& b : s->pusher_balls) EXPECT_EQ(b->active_self(), c.balls_active);
        EXPECT_EQ(s->ObjectGroundLeoDu->active_self(), c.leodu_scenery);
    }
}

TEST(StageSurfaces, BakedRenderersAreSwitchedOff) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(load(h, fx::course()));
    EXPECT_FALSE(h.get<MeshRenderer>("baked")->enabled());
    // Stage 0 is IS_PUSH at level 0 and keeps its ground mesh, which shows that only the baked
    // renderer was switched off and not every renderer in the scene.
    EXPECT_TRUE(h.get<MeshRenderer>("s0_ground")->enabled());
}
