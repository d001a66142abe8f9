#pragma once
// RacingRules: the rules every racer follows, the hero (PlayerController) and the opponents
// (AiPlayer) alike, written once: the pick-up of dumbbells, the animation state of each stage
// kind and the props shown with it, the three ways the mass is shown, the drains of a push, and
// when a stage and a race are complete. The racers keep their own steps around these (the hero's
// bar and sound, an opponent's list of dumbbells) and their own order of work.
#include <functional>
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "race/ConstaneGame.h"

class BoxPush;
class Dumble_type;

namespace RacingRules {

// ---------------------------------------------------------------- picking up

/// What a racer brings to a pick-up.
struct Collector {
    Transform* racer = nullptr;  // taken dumbbells become its children
    Transform* overlap_pos = nullptr;  // centre of the pick-up sphere
    float overlap_radius = 1.0f;
    int dumbles_layer = 0;
    dumbel_color colour = dumbel_color::none;
    float capacity = 0.0f;
    Vec3 carry_point{0.0f};  // local position the taken dumbbells fly to
    SkinnedMeshRenderer* mass_shape = nullptr;  // blend shape 0 shows the mass
};

/// The collector of a racer: the hero and the opponents keep the same scene-set fields.
template <class Racer>
Collector collector_of(Racer& r) {
    Collector c;
    c.racer = r.transform();
    c.overlap_pos = r.overlap_pos.get();
    c.overlap_radius = r.overlap_radius;
    c.dumbles_layer = r.dumbles_layer;
    c.colour = r.dumbel_clr;
    c.capacity = r.max_dumbles;
    c.carry_point = r.dumbel_pos ? r.dumbel_pos->local_position() : Vec3(0.0f);
    c.mass_shape = r.mass_player.get();
    return c;
}

/// The pick-up rule: a dumbbell not yet taken, of the racer's colour, while its mass is below
/// its capacity (the mass before each pick-up, so the last one may lift it past by under 1).
bool may_take(const Dumble_type& d, dumbel_color racer, float mass, float capacity);

/// One pick-up query: every dumbbell in reach that the rule allows is taken (its slot freed,
/// marked taken, made the racer's child, flown to the carry point, the shape lowered by one
/// dumbbell, the mass raised by 1), and `taken` is told of each right after. `found` keeps the
/// colliders of the query.
void collect_dumbels(const Collector& c, float& mass, std::vector<Ref<Collider>>& found,
                     const std::function<void(Dumble_type&)>& taken);

// ---------------------------------------------------------------- animation

/// The pose a racer takes while crossing a stage of this kind, or null for a code the game
/// does not know.
const char* pose_for_kind(int kind);

/// The props shown with an animation state.
struct Props {
    bool skates = false;
    bool stilts = false;
    bool roof = false;
};
Props props_for(const std::string& state);

// ---------------------------------------------------------------- the mass, shown three ways

/// The model's scale on every axis: grows from the floor with the mass toward the full scale.
float model_scale(float mass, float capacity);
/// Blend shape 0 of the body for a mass: the no-mass weight less one step per started dumbbell.
float mass_shape_weight(float mass);
/// Blend shape 0 after one more dumbbell, from wherever it stands.
float shape_after_pick_up(float weight);
/// The bar's fill for a mass.
float bar_fill(float mass, float capacity);

// ---------------------------------------------------------------- pushing

/// The full drain of one step: the mass falls by dt × rate.
void drain(float& mass, float dt, float rate);
/// The half drain: while there is mass it falls by half of dt × rate; below 0 it is set to 0.
void half_drain(float& mass, float dt, float rate);
/// The pusher's speed on the kinds that carry it at the racer's mass.
float carry_speed(float mass);

// ---------------------------------------------------------------- completing

/// A pusher block or ball has reached the end of its stage.
bool pusher_at_end(const BoxPush& pusher);
/// A racer at height-independent depth `z` has passed the end of its LeoDu or Roof piece.
bool past_piece_end(float z, const BoxPush& piece);
/// The hero's race is complete once it has left the level's last stage.
bool hero_finished(int stages_done, int stage_count);
/// An opponent's race is complete on its third stage, whatever the level holds.
bool opponent_finished(int stages_done);
/// Halting: every opponent in the scene stops for good (not racing, "idle", its agent stopped
/// and disabled).
void halt_opponents();

}  // namespace RacingRules
