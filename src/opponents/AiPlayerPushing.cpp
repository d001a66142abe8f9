// AiPlayer's pushing step: holds the opponent at its pusher (or ball, or LeoDu piece), drains
// its mass, drives the piece toward the stage end and decides what comes next.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "flow/UiManager2.h"
#include "opponents/AiPlayer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "race/BoxPush.h"
#include "race/ControlGame.h"
#include "race/RaceTuning.h"
#include "race/RacingRules.h"
#include "race/SubLevelDetails.h"

#include "game/EngineNames.h"
#include "race/PlayerController.h"

namespace {

// The w component comes first, so this is no rotation.
const Quat k_identity(1, 0, 0, 0);

}  // namespace

// Runs one step for the stage's kind. current_stage and own_piece halt the opponent when they find
// nothing, so a null just ends the step; own_piece has also checked for the BoxPush dereferenced
// below.
void AiPlayer::ai_pushing() {
    SubLevelDetails* stage = current_stage();
    if (!stage) return;
    const int kind = stage->indexGround;
    GameObject* piece = own_piece(*stage, kind);
    if (!piece) return;
    BoxPush& box = *piece->get_component<BoxPush>();
    switch (kind) {
        case ConstaneGame::IS_PUSH_BALL:
            push_ball(box);
            break;
        case ConstaneGame::IS_SWIM:
        case ConstaneGame::IS_SKATES:
        case ConstaneGame::IS_RUSH:
            push_by_mass(box, 0.0f, true);
            break;
        case ConstaneGame::IS_STILTS:
            push_by_mass(box, RaceTuning::get().stilts_height, false);
            break;
        case ConstaneGame::IS_LEO_DU:
        case ConstaneGame::IS_ROOF:
            cross_on_piece(box);
            break;
        case ConstaneGame::IS_FLY:
        case ConstaneGame::IS_BO:
            leap_pusher(box, kind);
            break;
        default:
            push_block(box);
            break;  // IS_PUSH, and any code the table does not know
    }
}

// ---------------------------------------------------------------- shared steps

void AiPlayer::drain() {
    RacingRules::drain(count_dumbles, Time::delta_time(), speed_decrease_push);
    // half_drain leaves the blend shape alone, so where both drains run the mesh shows the mass
    // between them.
    if (mass_player)
        mass_player->set_blend_shape_weight(0, RacingRules::mass_shape_weight(count_dumbles));
}

void AiPlayer::half_drain() {
    RacingRules::half_drain(count_dumbles, Time::delta_time(), speed_decrease_push);
}

// Lays out as many dumbbells as head_for_pusher saved, with the fraction cut off: an opponent that
// set off with a mass of 7.6 gets 7.
void AiPlayer::back_to_collecting() {
    count_dumbles = 0;
    is_pushing = false;
    // first_destination indexes the tour with dest_count, so it must be 0 by then. The tour is
    // read from the stage's list, so it is planned after the dumbbells are laid out.
    dest_count = 0;
    if (SubLevelDetails* stage = current_stage())
        stage->instantiate_dumbels_by_number(dumbel_clr, save_dumbels_count);
    fill_selected_positions();
    first_destination();
}

void AiPlayer::stage_done(GameObject* piece) {
    // Read before actual_sub_level goes up, because current_stage looks the stage up by that
    // index.
    const int kind = current_stage() ? current_stage()->indexGround : ConstaneGame::IS_PUSH;
    Trace::event("stage_done",
                 {{"racer", dumbel_color_name(dumbel_clr)}, {"stage", actual_sub_level}});
    actual_sub_level++;
    // LeoDu and Roof pieces are kept. Other pieces are destroyed here, so a caller must be done
    // with its piece before calling stage_done.
    if (kind != ConstaneGame::IS_LEO_DU && kind != ConstaneGame::IS_ROOF)
        World::current().destroy(piece);
    // Tested before the next stage is looked up: current_stage gives up with an error on an index
    // past the last stage, and a finished opponent needs no next stage.
    if (RacingRules::opponent_finished(actual_sub_level)) {
        win(kind);
        return;
    }
    dest_count = 0;
    SubLevelDetails* next = current_stage();
    if (!next) return;  // halted with an error line
    next->instantiate_dumbels(dumbel_clr);
    fill_selected_positions();
    first_destination();
    is_pushing = false;
}

void AiPlayer::win(int kind) {
    RacingRules::halt_opponents();
    halt();
    PlayerController* hero =
        ControlGame::instance ? ControlGame::instance->player_script.get() : nullptr;
    // Covers both a missing controller and an unset player_script.
    if (!hero) hero = GameObject::find_object_of_type<PlayerController>();
    if (hero) hero->gameRun = false;
    is_pushing = false;
    if (kind != ConstaneGame::IS_PUSH_BALL) Log::info("final");
    Trace::event("race_finished", {{"winner", dumbel_color_name(dumbel_clr)}});
    if (UiManager2::instance) UiManager2::instance->show_lose_panel();
}

// ---------------------------------------------------------------- the kinds

void AiPlayer::push_block(BoxPush& pusher) {
    transform()->set_rotation(k_identity);
    // Pins the opponent behind the pusher in each step, keeping its own height: with the pusher at
    // z 20 and speedAI 2.8 it stands at z 17.2.
    const Vec3 p = pusher.transform()->position();
    transform()->set_position(Vec3(p.x, transform()->position().y, p.z - speedAI));
    drain();
    if (count_dumbles <= 0) back_to_collecting();
    pusher.pushing();
    if (RacingRules::pusher_at_end(pusher)) stage_done(pusher.game_object());
}

void AiPlayer::push_ball(BoxPush& ball) {
    is_pushing = true;
    if (ball.color != dumbel_clr || count_dumbles == 0) return;
    isRunPushBall = true;
    // Standing at its ball it touches it, but a kinematic ball and the opponent's kinematic body
    // report no contact, so the ball would never be let loose: take the ball it stands at.
    if (!RigidBall) RigidBall = ball.get_component<Rigidbody>();
    transform()->set_rotation(k_identity);
    transform()->set_position(transform()->position() + Vec3(0, 0, RaceTuning::get().ball_step));
    drain();
    if (count_dumbles > 0) {
        isRunPushBall = true;
        // Only a non-kinematic body is moved by contacts; the branch below freezes the ball again
        // while the opponent goes collecting.
        if (RigidBall) RigidBall->set_kinematic(false);
    } else {
        isRunPushBall = false;
        if (RigidBall) RigidBall->set_kinematic(true);
        back_to_collecting();
    }
    // The opponent advances by itself here, so the end is judged by its own z and not by
    // pusher_at_end.
    if (transform()->position().z >= ball.max_dist) {
        isRunPushBall = false;
        stage_done(ball.game_object());
    }
}

void AiPlayer::push_by_mass(BoxPush& pusher, float height, bool own_height) {
    transform()->set_rotation(k_identity);
    const Vec3 p = pusher.transform()->position();
    const float y = own_height ? transform()->position().y : height;
    transform()->set_position(Vec3(p.x, y, p.z - speedAI));
    drain();
    half_drain();
    // Set after both drains and before pushing, so the push uses the mass left in this frame.
    // Running out of mass does not send the opponent back to collecting in this kind.
    pusher.speed = RacingRules::carry_speed(count_dumbles);
    pusher.pushing();
    if (RacingRules::pusher_at_end(pusher)) stage_done(pusher.game_object());
}

void AiPlayer::cross_on_piece(BoxPush& piece) {
    const RaceTuning& tuning = RaceTuning::get();
    transform()->set_rotation(k_identity);
    const Vec3 p = transform()->position();
    transform()->set_position(Vec3(p.x, tuning.piece_height, p.z + tuning.piece_step));
    const float dt = Time::delta_time();
    // Adds a time-scaled move to the fixed step above: at speed 9 and a frame of 0.02 s the
    // forward part is 0.18 times line_forward. The end test below reads the position after both
    // moves.
    transform()->translate(Vec3(tuning.line_drift_x * dt, 0, tuning.line_forward * speed * dt));
    drain();
    half_drain();
    if (RacingRules::past_piece_end(transform()->position().z, piece))
        stage_done(piece.game_object());
}

void AiPlayer::leap_pusher(BoxPush& pusher, int kind) {
    // The hero's leaps, measured from this opponent instead of the hero.
    const RaceTuning& tuning = RaceTuning::get();
    transform()->set_rotation(k_identity);
    drain();
    half_drain();
    const Vec3 own = transform()->position();
    const Vec3 p = pusher.transform()->position();
    bool leaps = pusher.new_pos.z >= own.z + tuning.leap_ahead;
    if (kind == ConstaneGame::IS_FLY) {
        const bool lined_up = std::abs(own.x - p.x) <= tuning.fly_line_up;
        // From stage index 2 on, the target need only be level with the opponent or ahead: own z
        // 10 and target z 10.5 pass whatever leap_ahead is. Lining up in x is still required.
        const bool later_stage = actual_sub_level > 1 && own.z <= pusher.new_pos.z;
        leaps = lined_up && (later_stage || leaps);
    }
    // One call covers at most tuning.leap and stops at new_pos, so the pusher cannot overshoot.
    if (pusher.active_push && leaps)
        pusher.transform()->set_position(math::move_towards(p, pusher.new_pos, tuning.leap));
    if (RacingRules::pusher_at_end(pusher)) {
        if (kind == ConstaneGame::IS_FLY) pusher.active_push = false;
        stage_done(pusher.game_object());
    }
}
