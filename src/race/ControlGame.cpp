/*
 * Prepares a race level and sets its racers going. At level start it decides the ground kinds of
 * the first three stages, from the level table or by a random draw, and then has each stage lay
 * itself out. When the race begins, a coroutine places the dumbbells for the hero and the
 * opponents, pauses briefly and sends the opponents off. The remaining methods answer questions
 * about the course's bounds from the stages' transforms. They return nothing for a stage that is
 * out of range or unset, so callers must check the result.
 */
#include "race/ControlGame.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "flow/GameManager.h"
#include "flow/StoreKeys.h"
#include "game/EngineNames.h"
#include "opponents/AiPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Trace.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/Prefs.h"
#include "race/LevelTable.h"
#include "race/PlayerController.h"
#include "race/BoxPush.h"
#include "race/RaceTuning.h"
#include "services/GoogleAdsController.h"

namespace {
// The stages the level table writes; later stages keep the scene's kind.
constexpr int kTableStages = 3;
// Between placing the dumbbells and the opponents planning their tours.
constexpr double kPlanDelay = 0.1;
// A racer that fell comes back this far inside the start of its stage, clear of its edge.
constexpr float kStartInside = 1.0f;
}  // namespace

void ControlGame::describe(TypeInfo<ControlGame>& t) {
    t.field("sublvl", &ControlGame::sublvl)
        .field("ai_player_list", &ControlGame::ai_player_list)
        .field("fall_depth", &ControlGame::fall_depth)
        .method("instantiate_all_dumbels", &ControlGame::instantiate_all_dumbels);
}

void ControlGame::awake() {
    instance = this;
}

// An empty result is the signal to draw at random: write_stage_kinds then falls back on
// random_kinds and marks the trace event as random.
std::optional<std::array<int, 3>> ControlGame::table_kinds(int level) {
    // The levels whose stage kinds are fixed are data (data/levels.json).
    if (const LevelTable::Row* row = LevelTable::get().find(level)) return row->kinds;
    return std::nullopt;
}

// Draws without putting back, which is what keeps the three kinds distinct. If the first pick is
// index 2, IS_SKATES is erased and the next draw runs over the five kinds left. IS_FLY, IS_BO,
// IS_RUSH and IS_ROOF are not candidates, so a stage gets one of those from the table or from its
// scene.
std::array<int, 3> ControlGame::random_kinds() {
    std::vector<int> candidates = {ConstaneGame::IS_PUSH,   ConstaneGame::IS_SWIM,
                                   ConstaneGame::IS_SKATES, ConstaneGame::IS_PUSH_BALL,
                                   ConstaneGame::IS_LEO_DU, ConstaneGame::IS_STILTS};
    std::array<int, 3> kinds{};
    for (int stage = 0; stage < kTableStages; ++stage) {
        const int pick = Random::range(0, int(candidates.size()));
        kinds[stage] = candidates[pick];
        candidates.erase(candidates.begin() + pick);
    }
    return kinds;
}

void ControlGame::start() {
    GoogleAdsController::ShowBannerIfAny();
    switch_off_baked();
    // Without a GameManager, the stored level is used, or 0 when none is stored.
    const int level = GameManager::instance ? GameManager::instance->getlevel()
                                            : Prefs::get_int(StoreKeys::LEVEL_GENERAL, 0);
    // This must come before the loop below, so that each stage already holds its indexGround when
    // it is told to choose its type.
    write_stage_kinds(level);
    set_opponent_pace(LevelTable::get().opponent_pace(level));
    for (const Ref<SubLevelDetails>& stage : sublvl) {
        if (!stage) continue;
        stage->shuffle_list_pusher();
        stage->random_push_color();
        stage->chose_type_sub_level();
    }
}

void ControlGame::switch_off_baked() {
    for (GameObject* go : GameObject::find_all_with_tag(Names::TAG_BAKED)) {
        // Only the renderer is switched off; the object itself stays active.
        if (auto* r = go->get_component<MeshRenderer>())
            r->set_enabled(false);
        else
            Log::errorf("ControlGame: object '{}' is tagged \"{}\" but has no mesh renderer",
                        go->name(), Names::TAG_BAKED);
    }
}

void ControlGame::write_stage_kinds(int level) {
    // A short list or an unset stage is reported but does not stop the level: the writing loop
    // below is bounded by both counts and skips empty entries.
    if (int(sublvl.size()) < kTableStages)
        Log::errorf("ControlGame on '{}': sublvl has {} stages, the level table needs {}",
                    game_object()->name(), sublvl.size(), kTableStages);
    for (size_t i = 0; i < sublvl.size(); ++i)
        if (!sublvl[i])
            Log::errorf("ControlGame on '{}': sublvl[{}] is not set", game_object()->name(), i);

    const auto table = table_kinds(level);
    const std::array<int, 3> kinds = table ? *table : random_kinds();
    for (int i = 0; i < kTableStages && i < int(sublvl.size()); ++i)
        if (sublvl[i]) sublvl[i]->indexGround = kinds[i];

    // An unset stage is traced as -1 rather than left out, so a position in the list is still the
    // stage's index.
    nlohmann::json laid_out = nlohmann::json::array();
    for (const Ref<SubLevelDetails>& stage : sublvl)
        laid_out.push_back(stage ? stage->indexGround : -1);
    Trace::event("stage_kinds", {{"level", level}, {"random", !table}, {"kinds", laid_out}});
}

// Only z comes from the stage. With a stage at z 40 and a racer that started at x 2, the racer
// returns to x 2, z 41, at its starting height.
std::optional<Vec3> ControlGame::stage_start(int stage, const Vec3& start) const {
    if (stage < 0 || stage >= int(sublvl.size()) || !sublvl[stage]) return std::nullopt;
    return Vec3(start.x, start.y, sublvl[stage]->transform()->position().z + kStartInside);
}

void ControlGame::came_back(dumbel_color racer, int stage, float mass, const Vec3& from) {
    // Rounds to two decimals for the trace: 1.237 becomes 123.7, then 124, then 1.24.
    auto cm = [](float v) { return std::round(double(v) * 100.0) / 100.0; };
    Trace::event("racer_respawned", {{"racer", dumbel_color_name(racer)},
                                     {"stage", stage},
                                     {"mass", cm(mass)},
                                     {"from", {cm(from.x), cm(from.y), cm(from.z)}}});
}

std::optional<float> ControlGame::stage_end_z(int stage) const {
    if (stage < 0 || stage >= int(sublvl.size()) || !sublvl[stage]) return std::nullopt;
    const Ref<Transform>& line = sublvl[stage]->end_line;
    if (!line) return std::nullopt;
    return line->position().z;
}

void ControlGame::set_opponent_pace(float pace) {
    // The level's pace scales the walking speed each opponent's scene gives it.
    if (pace == 1.0f) return;
    // The factor is multiplied into the agent's current speed, so a second call would compound it:
    // speed 3 at pace 1.5 gives 4.5, and calling again would give 6.75.
    for (const Ref<AiPlayer>& ai : ai_player_list)
        if (ai)
            if (auto* agent = ai->get_component<NavMeshAgent>()) agent->speed *= pace;
}

void ControlGame::instantiate_dumbels_by_sublevel(int actual_sublvl, dumbel_color clr) {
    if (actual_sublvl < 0 || actual_sublvl >= int(sublvl.size()) || !sublvl[actual_sublvl]) {
        Log::errorf("ControlGame on '{}': no stage {} to place {} dumbbells in",
                    game_object()->name(), actual_sublvl, dumbel_color_name(clr));
        return;
    }
    sublvl[actual_sublvl]->instantiate_dumbels(clr);
}

void ControlGame::instantiate_all_dumbels() {
    // Runs as a coroutine because the work has to pause between placing the dumbbells and planning
    // the tours; the placing cannot be assumed to be over for the opponents when this returns.
    start_routine(instantiate_all_dumbels_anim());
}

void ControlGame::set_opponent_push_speed() {
    // The opponents' blocks take the race's pusher speed; the hero's keeps its own.
    const float speed = RaceTuning::get().push_speed;
    for (const Ref<SubLevelDetails>& stage : sublvl) {
        if (!stage) continue;
        for (const Ref<GameObject>* block : {&stage->blue_push, &stage->yellow_push, &stage->green_push})
            if (*block)
                if (auto* box = (*block)->get_component<BoxPush>()) box->speed = speed;
    }
}

Routine ControlGame::instantiate_all_dumbels_anim() {
    set_opponent_push_speed();
    player_script = GameObject::find_object_of_type<PlayerController>();
    // Each racer's own actual_sub_level decides where its dumbbells go, so this places them in the
    // stage the racer is in rather than in a fixed first stage.
    if (player_script)
        instantiate_dumbels_by_sublevel(player_script->actual_sub_level, player_script->dumbel_clr);
    else
        Log::errorf(
            "ControlGame on '{}': no PlayerController in the scene; the hero gets no "
            "dumbbells",
            game_object()->name());
    for (const Ref<AiPlayer>& ai : ai_player_list)
        if (ai) instantiate_dumbels_by_sublevel(ai->actual_sub_level, ai->dumbel_clr);
    co_await wait_seconds(kPlanDelay);
    // The references are tested again because an opponent may have gone during the wait. Planning
    // and setting off are separate passes, so that every opponent has filled its positions before
    // the first one is given a destination.
    for (const Ref<AiPlayer>& ai : ai_player_list)
        if (ai) ai->fill_selected_positions();
    for (const Ref<AiPlayer>& ai : ai_player_list)
        if (ai) ai->first_destination();
}
