/*
 * Builds a small race course as a JSON scene in memory, so that tests can load it or damage a copy
 * first. Each stage is assembled as one object tree, and the course gathers the stages and lists
 * them, in order, in the control object. Objects point at each other by id, and ids inside a stage
 * start with its own prefix, so stages never share one. The lookups return references into the
 * scene they are given, so an edit through them changes that scene itself.
 */
#include "race/LayoutFixture.h"

#include <cassert>

using namespace kv;

using nlohmann::json;

namespace layout_fixture {
namespace {
// The lane index picks the x for a pusher, its ball, its LeoDu piece and their end alike, which
// keeps all four in one line.
const float kLanes[4] = {-3.0f, -1.0f, 1.0f, 3.0f};
const char* kSlotColours[4] = {"yellow", "red", "blue", "green"};

// Takes bare names: "box" and "wall" become meshes/box.json and a one-entry list holding
// materials/race/wall.json.
json renderer(const std::string& mesh, const std::string& material) {
    return {{"type", "MeshRenderer"},
            {"fields",
             {{"mesh", "meshes/" + mesh + ".json"},
              {"materials", {"materials/race/" + material + ".json"}}}}};
}

json ref_to(const std::string& id) {
    return {{"ref", id}};
}

json boxpush(const std::string& end) {
    return {{"type", "BoxPush"}, {"fields", {{"finish_pos", ref_to(end)}}}};
}

// Child positions are the same numbers in every stage; only the stage's own z of 10 * i sets them
// apart, so stage 2 sits at z = 20.
json stage(int i) {
    const std::string s = "s" + std::to_string(i);
    const std::string n = std::to_string(i);
    json kids = json::array();
    json surfaces = json::array();
    const char* surface_mats[3] = {"surface_water", "surface_ice", "surface_stilts"};
    for (int c = 0; c < 3; ++c)
        surfaces.push_back({{"id", s + "_surface" + std::to_string(c)},
                            {"name", "Surface" + std::to_string(c)},
                            {"active", false},
                            {"components", {renderer("box", surface_mats[c])}}});
    kids.push_back({{"id", s + "_ground"},
                    {"name", "Ground" + n},
                    {"components", {renderer("box", "ground_base")}},
                    {"children", surfaces}});
    json slots = json::array();
    // Six slots one unit apart, x from -2.5 to 2.5. With nbr_dumbel at 2 they hold three full
    // placings; after 4 blue dumbbells only 2 of the next colour fit.
    for (int k = 0; k < 6; ++k) {
        const std::string id = s + "_slot" + std::to_string(k);
        // The extra pair of braces around the component makes a one-element array; without it the
        // value would be a bare object.
        kids.push_back({{"id", id},
                        {"name", "Slot" + std::to_string(k)},
                        {"position", {k - 2.5, 0.5, 2.0}},
                        {"components", {{{"type", "Dumble_position"}}}}});
        slots.push_back({{"ref", id}, {"component", "Dumble_position"}});
    }
    json pushers = json::array(), balls = json::array(), leodus = json::array();
    json leodu_pieces = json::array();
    for (int l = 0; l < 4; ++l) {
        const std::string L = std::to_string(l);
        const std::string end = s + "_end" + L;
        kids.push_back({{"id", end}, {"name", "End" + L}, {"position", {kLanes[l], 1.0, 9.0}}});
        // The grip comes first, so the marker is child 1 here, while on the ball below it is child
        // 0. Keep the order, as children are told apart by index.
        kids.push_back(
            {{"id", s + "_pusher" + L},
             {"name", "Pusher" + n + "_" + L},
             {"position", {kLanes[l], 1.0, 5.0}},
             {"components", {boxpush(end), renderer("box", "wall"), {{"type", "BoxCollider"}}}},
             {"children",
              {{{"id", s + "_pusher" + L + "_grip"}, {"name", "Grip"}},
               {{"id", s + "_pusher" + L + "_marker"},
                {"name", "Marker"},
                {"components", {renderer("cone", "wall")}}}}}});
        // Starts inactive at the pusher's exact position and shares its end object.
        kids.push_back({{"id", s + "_ball" + L},
                        {"name", "PushBall" + n + "_" + L},
                        {"position", {kLanes[l], 1.0, 5.0}},
                        {"active", false},
                        {"components", {boxpush(end), renderer("sphere", "wall")}},
                        {"children",
                         {{{"id", s + "_ball" + L + "_marker"},
                           {"name", "Marker"},
                           {"components", {renderer("cone", "wall")}}}}}});
        // Pieces are collected apart from the other children because they hang under one inactive
        // parent, added after the loop. They start at z = 7, between the pusher at 5 and the
        // shared end at 9.
        leodu_pieces.push_back(
            {{"id", s + "_leodu" + L},
             {"name", "Ground4_LeoDu" + n + "_" + L},
             {"position", {kLanes[l], 2.0, 7.0}},
             {"components",
              {boxpush(end), {{"type", "BoxCollider"}, {"fields", {{"is_trigger", true}}}}}}});
        pushers.push_back(ref_to(s + "_pusher" + L));
        balls.push_back(ref_to(s + "_ball" + L));
        leodus.push_back(ref_to(s + "_leodu" + L));
    }
    kids.push_back({{"id", s + "_leodu"},
                    {"name", "GroundLeoDu" + n},
                    {"active", false},
                    {"children", leodu_pieces}});
    // Both lists follow the order of kSlotColours, so entry 2 is blue in each.
    json mats = json::array(), mat_balls = json::array();
    for (const char* c : kSlotColours) {
        mats.push_back(std::string("materials/race/pusher_") + c + ".json");
        mat_balls.push_back(std::string("materials/race/ball_") + c + ".json");
    }
    // The pusher, ball and LeoDu lists run in lane order and must stay equally long, since entry l
    // of each belongs to lane l. The dumbbell is named by prefab path, not by the id of a scene
    // object.
    json fields = {{"list_positions", slots},
                   {"dumbel", {{"prefab", "prefabs/race/Dumbbell.json"}}},
                   {"nbr_dumbel", 2},
                   {"mats", mats},
                   {"pushers", pushers},
                   {"listGround4_LeoDus", leodus},
                   {"pusher_balls", balls},
                   {"mat_balls", mat_balls},
                   {"ObjectGroundLeoDu", ref_to(s + "_leodu")},
                   {"grouns", {ref_to(s + "_ground")}},
                   {"indexGround", 0}};
    return {{"id", s},
            {"name", "Stage" + n},
            {"position", {0.0, 0.0, 10.0 * i}},
            {"components", {{{"type", "SubLevelDetails"}, {"fields", fields}}}},
            {"children", kids}};
}

// Depth-first search that returns the first match, or null. It follows only "children", so a "ref"
// inside a component's fields is never taken for the object itself. The pointer goes stale once an
// array holding the object is resized.
json* find_in(json& list, const std::string& id) {
    for (json& o : list) {
        if (o.value("id", "") == id) return &o;
        if (o.contains("children"))
            if (json* f = find_in(o["children"], id)) return f;
    }
    return nullptr;
}
}  // namespace

// The lane must be 0 to 3; it is not checked.
float lane_x(int lane) {
    return kLanes[lane];
}

json course(int stages) {
    json objects = json::array();
    // Starting from an explicit array keeps the list [] rather than null when there are no stages.
    json sublvl = json::array();
    for (int i = 0; i < stages; ++i) {
        objects.push_back(stage(i));
        sublvl.push_back({{"ref", "s" + std::to_string(i)}, {"component", "SubLevelDetails"}});
    }
    objects.push_back({{"id", "baked"},
                       {"name", "BakedGuide"},
                       {"tag", "baked"},
                       {"components", {renderer("box", "slot_guide")}}});
    objects.push_back(
        {{"id", "control_game"},
         {"name", "ControlGame"},
         {"components", {{{"type", "ControlGame"}, {"fields", {{"sublvl", sublvl}}}}}}});
    return {{"objects", objects}};
}

// The id must exist in the scene; a misspelt one trips the assert.
json& find(json& scene, const std::string& id) {
    json* f = find_in(scene["objects"], id);
    assert(f && "no object with this id in the fixture");
    return *f;
}

// Relies on SubLevelDetails being the stage's first component.
json& stage_fields(json& scene, int i) {
    return find(scene, "s" + std::to_string(i))["components"][0]["fields"];
}

}  // namespace layout_fixture
