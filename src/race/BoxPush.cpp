/*
 * Moves a block toward an end point that start() copies from finish_pos, so later moves of that
 * transform are not followed. Apart from pushing(), which scales by frame time, the moves are
 * fixed steps per call, so the call rate sets their speed.
 */
#include "race/BoxPush.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "race/RaceTuning.h"

void BoxPush::start() {
    player = GameObject::find_with_tag(Names::TAG_PLAYER);
    if (finish_pos) {
        max_dist = finish_pos->position().z;
        new_pos = finish_pos->position();
    }
    speed = 6.0f;
}

float BoxPush::hero_local_z() const {
    // Reads `player` unchecked, so callers test it first.
    return player->transform()->local_position().z;
}

void BoxPush::leap() {
    transform()->set_position(math::move_towards(transform()->position(), new_pos, RaceTuning::get().leap));
}

void BoxPush::pushing() {
    if (!active_push) return;
    transform()->set_position(
        math::move_towards(transform()->position(), new_pos, speed * Time::delta_time()));
}

void BoxPush::PushingRush() {
    if (!active_push || !player) return;
    if (new_pos.z >= hero_local_z() + RaceTuning::get().leap_ahead) leap();
}

void BoxPush::PushingRushByIndexSub(int index) {
    if (!active_push || !player) return;
    const float hero_z = hero_local_z();
    const bool later_stage = index > 1 && hero_z <= new_pos.z;
    const bool early_stage = index <= 1 && new_pos.z >= hero_z + RaceTuning::get().leap_ahead;
    // With leap_ahead at 0.8, the end at z 50 and the hero at 49.5, index 2 leaps but index 1 does
    // not, as 50 < 50.3.
    if (later_stage || early_stage) leap();
}

void BoxPush::pushingStilts() {
    if (!active_push) return;
    const RaceTuning& tuning = RaceTuning::get();
    const Vec3 p = transform()->position();
    transform()->set_position(Vec3(p.x, tuning.stilts_height, p.z + tuning.stilts_step));
}
