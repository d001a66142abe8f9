/*
 * Holds the race's rules as free functions that keep no state: picking up dumbbells, the pose and
 * props of a crossing, the mass display, draining, and the tests for a stage's or race's end. The
 * racer's mass belongs to the caller and is changed through a reference. Tuned numbers are fetched
 * from RaceTuning::get() on each call.
 */
#include "race/RacingRules.h"

#include <algorithm>
#include <cmath>

#include "game/EngineNames.h"
#include "opponents/AiPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "race/BoxPush.h"
#include "race/Dumble_position.h"
#include "race/Dumble_type.h"
#include "race/RaceTuning.h"

namespace RacingRules {

bool may_take(const Dumble_type& d, dumbel_color racer, float mass, float capacity) {
    return !d.is_taken && mass < capacity && d.color == racer;
}

void collect_dumbels(const Collector& c, float& mass, std::vector<Ref<Collider>>& found,
                     const std::function<void(Dumble_type&)>& taken) {
    // Cleared before the early return, so a racer without a pick-up point is not left with the
    // last query's colliders.
    found.clear();
    if (!c.overlap_pos || !c.racer) return;
    const std::vector<Collider*> hits = Physics::overlap_sphere(
        c.overlap_pos->position(), c.overlap_radius, LayerMask(c.dumbles_layer));
    found.assign(hits.begin(), hits.end());
    for (Collider* hit : hits) {
        Dumble_type* d = hit ? hit->get_component<Dumble_type>() : nullptr;
        // Mass grows inside the loop, so capacity is tested afresh for each hit. At mass 9.5 of 10
        // one more is taken, giving 10.5, and the rest stay.
        if (!d || !may_take(*d, c.colour, mass, c.capacity)) continue;
        // The slot has to be looked up before set_parent() below replaces the parent.
        if (Transform* slot = d->transform()->parent())
            if (auto* pos = slot->game_object()->get_component<Dumble_position>())
                pos->is_empty = true;
        // From here may_take() refuses this dumbbell, in this loop and in later queries.
        d->is_taken = true;
        d->transform()->set_parent(c.racer, true);
        d->move_to_player_pos(c.carry_point);
        if (c.mass_shape)
            c.mass_shape->set_blend_shape_weight(
                0, shape_after_pick_up(c.mass_shape->get_blend_shape_weight(0)));
        mass += 1.0f;
        if (taken) taken(*d);
    }
}

const char* pose_for_kind(int kind) {
    switch (kind) {
        case ConstaneGame::IS_PUSH:
        case ConstaneGame::IS_PUSH_BALL:
            return Names::ANIM_PUSH;
        case ConstaneGame::IS_SWIM:
            return Names::ANIM_SWIMMING;
        case ConstaneGame::IS_BO:
            return Names::ANIM_BO;
        case ConstaneGame::IS_SKATES:
            return Names::ANIM_SKATES;
        case ConstaneGame::IS_LEO_DU:
            return Names::ANIM_LEODU;
        case ConstaneGame::IS_STILTS:
            return Names::ANIM_STILTS;
        case ConstaneGame::IS_FLY:
            return Names::ANIM_FLY;
        case ConstaneGame::IS_RUSH:
            return Names::ANIM_RUSH;
        case ConstaneGame::IS_ROOF:
            return Names::ANIM_ROOF;
        default:
            // Callers must be ready for null, as for a kind of -1.
            return nullptr;
    }
}

Props props_for(const std::string& state) {
    Props p;
    p.skates = state == Names::ANIM_SKATES;
    p.stilts = state == Names::ANIM_STILTS;
    p.roof = state == Names::ANIM_ROOF;
    return p;
}

float model_scale(float mass, float capacity) {
    const RaceTuning& t = RaceTuning::get();
    // Capacity must be above 0. With the built-in 5.5 and 7, mass 5 of 10 gives 3.5 and is raised
    // to 5.5, while mass 8 gives 5.6.
    return std::max(t.full_model_scale * mass / capacity, t.min_model_scale);
}

float mass_shape_weight(float mass) {
    const RaceTuning& t = RaceTuning::get();
    // A part-used dumbbell counts as whole: mass 2.3 gives 100 - 10 * 3 = 70.
    return t.no_mass_shape - t.shape_per_dumbbell * std::ceil(mass);
}

float shape_after_pick_up(float weight) {
    return weight - RaceTuning::get().shape_per_dumbbell;
}

float bar_fill(float mass, float capacity) {
    return mass / capacity;
}

void drain(float& mass, float dt, float rate) {
    // No floor here: the mass can drop below 0.
    mass -= dt * rate;
}

void half_drain(float& mass, float dt, float rate) {
    // A step may overshoot 0, and the next call puts that right: 0.005 less 0.01 leaves -0.005,
    // then 0.
    if (mass > 0.0f)
        mass -= dt * rate * 0.5f;
    else if (mass < 0.0f)
        mass = 0.0f;
}

float carry_speed(float mass) {
    const RaceTuning& t = RaceTuning::get();
    // With the built-in limits, mass 2 gives 4, 12 gives 12 and 25 gives 20.
    return std::clamp(mass, t.min_carry_speed, t.max_carry_speed);
}

bool pusher_at_end(const BoxPush& pusher) {
    return pusher.transform()->position().z >= pusher.max_dist;
}

bool past_piece_end(float z, const BoxPush& piece) {
    return z >= piece.new_pos.z;
}

bool hero_finished(int stages_done, int stage_count) {
    return stages_done >= stage_count;
}

bool opponent_finished(int stages_done) {
    // Opponents are measured against a tuned number of stages, not the stage count the hero's test
    // takes.
    return stages_done >= RaceTuning::get().stages_to_win;
}

void halt_opponents() {
    for (AiPlayer* ai : GameObject::find_objects_of_type<AiPlayer>()) ai->halt();
}

}  // namespace RacingRules
