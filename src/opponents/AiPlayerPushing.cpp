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
#include "race/SubLevelDetails.h"

#include "race/PlayerController.h"

namespace {

constexpr int k_stages_to_win = 3;  // an opponent wins on completing its third stage
constexpr float k_stilts_height = 5.0f;
constexpr float k_piece_height = 3.8f;  // held above a LeoDu or Roof piece
constexpr float k_piece_step = 0.12f;  // forward per frame on a LeoDu or Roof piece
constexpr float k_piece_drift = 0.04f;  // sideways per second on a LeoDu or Roof piece
constexpr float k_ball_step = 0.2f;  // forward per frame while driving a ball
constexpr float k_min_push_speed = 4.0f;
constexpr float k_max_push_speed = 20.0f;
constexpr float k_leap = 10.0f;  // a Fly or Bo pusher leaps at most this far per frame
constexpr float k_leap_ahead = 0.8f;  // ... while its end lies this far ahead of the racer
constexpr float k_fly_line_up = 1.0f;  // ... and, on Fly stages, the racer stands this close in x

// The pushing kinds set this rotation every frame, dropping the heading the agent left, so the
// racer's own axes match the world's and +z leads to the stage end.
const Quat k_identity(1, 0, 0, 0);

}  // namespace

// Runs the handler for the stage's kind. A handler may finish the stage and destroy the piece, so
// box must not be used after the switch.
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
            push_by_mass(box, k_stilts_height, false);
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
    // At a rate of 3 per second, 6 dumbbells last 2 seconds. The count can drop below zero here,
    // and each caller deals with that.
    count_dumbles -= Time::delta_time() * speed_decrease_push;
    // Rounding up makes the shape change once per whole dumbbell: 3.2 left counts as 4 and gives
    // weight 60.
    if (mass_player) mass_player->set_blend_shape_weight(0, 100 - 10 * std::ceil(count_dumbles));
}

// Runs right after drain, making the loss one and a half times as fast: 6 per second at a rate of
// 4. Once the load is spent, it lifts the negative count drain leaves back to 0.
void AiPlayer::half_drain() {
    if (count_dumbles > 0)
        count_dumbles -= 0.5f * Time::delta_time() * speed_decrease_push;
    else if (count_dumbles < 0)
        count_dumbles = 0;
}

void AiPlayer::back_to_collecting() {
    count_dumbles = 0;
    is_pushing = false;
    dest_count = 0;
    // New dumbbells are requested before planning, because the tour is built from the stage's
    // list. dest_count must be 0 by then too, or first_destination would start partway.
    if (SubLevelDetails* stage = current_stage())
        stage->instantiate_dumbels_by_number(dumbel_clr, save_dumbels_count);
    fill_selected_positions();
    first_destination();
}

void AiPlayer::stage_done(GameObject* piece) {
    // Read before the index moves on; afterwards current_stage would answer for the next stage.
    const int kind = current_stage() ? current_stage()->indexGround : ConstaneGame::IS_PUSH;
    Trace::event("stage_done",
                 {{"racer", dumbel_color_name(dumbel_clr)}, {"stage", actual_sub_level}});
    actual_sub_level++;
    if (kind != ConstaneGame::IS_LEO_DU && kind != ConstaneGame::IS_ROOF)
        World::current().destroy(piece);
    // Tested before the next lookup, since in a level of exactly three stages index 3 would make
    // current_stage give up instead of winning.
    if (actual_sub_level >= k_stages_to_win) {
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
    // Everyone stops before the panel shows: opponents through halt, the hero by its gameRun flag.
    // The hero comes from the level controller, or from a scene search when that has none.
    for (AiPlayer* ai : GameObject::find_objects_of_type<AiPlayer>()) ai->halt();
    halt();
    PlayerController* hero =
        ControlGame::instance ? ControlGame::instance->player_script.get() : nullptr;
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
    // A copy from before pushing(), so the end test below reads the position afresh.
    const Vec3 p = pusher.transform()->position();
    transform()->set_position(Vec3(p.x, transform()->position().y, p.z - speedAI));
    drain();
    if (count_dumbles <= 0) back_to_collecting();
    pusher.pushing();
    if (pusher.transform()->position().z >= pusher.max_dist) stage_done(pusher.game_object());
}

// The racer walks forward itself, and its own z, not the ball's, is measured against max_dist.
void AiPlayer::push_ball(BoxPush& ball) {
    is_pushing = true;
    if (ball.color != dumbel_clr || count_dumbles == 0) return;
    isRunPushBall = true;
    transform()->set_rotation(k_identity);
    transform()->set_position(transform()->position() + Vec3(0, 0, k_ball_step));
    drain();
    if (count_dumbles > 0) {
        isRunPushBall = true;
        // The ball is free while the load lasts and kinematic once it is spent;
        // on_controller_collider_hit shoves only bodies that are not kinematic.
        if (RigidBall) RigidBall->set_kinematic(false);
    } else {
        isRunPushBall = false;
        if (RigidBall) RigidBall->set_kinematic(true);
        back_to_collecting();
    }
    if (transform()->position().z >= ball.max_dist) {
        isRunPushBall = false;
        stage_done(ball.game_object());
    }
}

// Keeps the racer behind the pusher in x and z; its height is either its own or the given one.
void AiPlayer::push_by_mass(BoxPush& pusher, float height, bool own_height) {
    transform()->set_rotation(k_identity);
    const Vec3 p = pusher.transform()->position();
    const float y = own_height ? transform()->position().y : height;
    transform()->set_position(Vec3(p.x, y, p.z - speedAI));
    drain();
    half_drain();
    // Speed follows the load: 7 left gives 7, while 2 or none gives 4. An empty racer therefore
    // keeps pushing slowly and is not sent back to collect.
    pusher.speed = glm::clamp(count_dumbles, k_min_push_speed, k_max_push_speed);
    pusher.pushing();
    if (pusher.transform()->position().z >= pusher.max_dist) stage_done(pusher.game_object());
}

void AiPlayer::cross_on_piece(BoxPush& piece) {
    transform()->set_rotation(k_identity);
    const Vec3 p = transform()->position();
    transform()->set_position(Vec3(p.x, k_piece_height, p.z + k_piece_step));
    const float dt = Time::delta_time();
    // This adds to the fixed step above: at 60 frames per second and speed 9, about 0.15 more,
    // 0.27 in all per frame.
    transform()->translate(Vec3(k_piece_drift * dt, 0, 0.999f * speed * dt));
    drain();
    half_drain();
    // The racer crosses and the piece is not moved here, so the racer's z is compared with the
    // piece's new_pos.
    if (transform()->position().z >= piece.new_pos.z) stage_done(piece.game_object());
}

void AiPlayer::leap_pusher(BoxPush& pusher, int kind) {
    // The hero's leaps, measured from this opponent instead of the hero.
    transform()->set_rotation(k_identity);
    drain();
    half_drain();
    const Vec3 own = transform()->position();
    const Vec3 p = pusher.transform()->position();
    // With new_pos.z at 30, a racer at z 29 lets the pusher leap and one at 29.5 does not.
    bool leaps = pusher.new_pos.z >= own.z + k_leap_ahead;
    if (kind == ConstaneGame::IS_FLY) {
        const bool lined_up = std::abs(own.x - p.x) <= k_fly_line_up;
        // From stage index 2 on, Fly drops the 0.8 margin: 29.5 is enough for a target at 30, but
        // lining up in x is still required.
        const bool later_stage = actual_sub_level > 1 && own.z <= pusher.new_pos.z;
        leaps = lined_up && (later_stage || leaps);
    }
    if (pusher.active_push && leaps)
        pusher.transform()->set_position(math::move_towards(p, pusher.new_pos, k_leap));
    if (pusher.transform()->position().z >= pusher.max_dist) {
        if (kind == ConstaneGame::IS_FLY) pusher.active_push = false;
        stage_done(pusher.game_object());
    }
}
