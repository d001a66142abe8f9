/*
 * Runs the rival's crossing as a state machine, advanced once per frame. It polls two swings: the
 * hero's, whose checkSwing sends the rival off the ledge, and its own PlayerSwing, which tells
 * when a web holds it. Outside the swing, movement goes through one shared fall step, so the
 * vertical speed carries over from frame to frame and must be cleared where a fall should begin
 * anew.
 */
#include "swing/SwingEnemy.h"

#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/physics/CharacterController.h"
#include "swing/PlayerSwing.h"
#include "swing/SwingArea.h"
#include "swing/SwingTrace.h"

namespace {
PlayerSwing* hero_swing() {
    GameObject* hero = GameObject::find_with_tag("Player");
    return hero ? hero->get_component<PlayerSwing>() : nullptr;
}
}  // namespace

void SwingEnemy::start() {
    swing_ = Ref<PlayerSwing>(get_component<PlayerSwing>());
    controller_ = Ref<CharacterController>(get_component<CharacterController>());
}

void SwingEnemy::fall(float dt, float forward) {
    // Speed changes before the move: from rest, with gravity 30 and dt 0.1, it becomes -3 and the
    // step drops 0.3. Clearing it on the ground stops it from building up while the rival stands.
    fall_speed_ -= gravity * dt;
    if (controller_) controller_->move(Vec3(0.0f, fall_speed_ * dt, forward * dt));
    if (controller_ && controller_->is_grounded()) fall_speed_ = 0.0f;
}

void SwingEnemy::update() {
    if (!swing_ || !controller_) return;
    const float dt = Time::delta_time();
    switch (phase_) {
        case Phase::waiting: {
            fall(dt, 0.0f);  // stands on the ledge
            const PlayerSwing* hero = hero_swing();
            if (hero && hero->checkSwing) phase_ = Phase::stepping_off;
            break;
        }
        case Phase::stepping_off:
            // Tested before falling, so the frame that finds the web attached adds no walking or
            // falling move of its own.
            if (swing_->isSwingingEnemy) {
                phase_ = Phase::swinging;
                break;
            }
            fall(dt, walkSpeed);
            if (transform()->position().y < fallDepth) {
                phase_ = Phase::fell;  // no web caught it
                game_object()->set_active(false);
            }
            break;
        case Phase::swinging: {
            // It lets go where its bob turns back at the far end of the swing.
            const SwingArea* area = swing_->area();
            if (!swing_->isSwingingEnemy) {
                phase_ = Phase::falling;  // let go by someone else ("space")
            } else if (area && area->speedSwingDirection < 0.0f) {
                swing_->CancelSwingPlayer();
                phase_ = Phase::falling;
            }
            // Drops the speed gained while stepping off, so the fall after the release starts from
            // rest.
            fall_speed_ = 0.0f;
            break;
        }
        case Phase::falling:
            fall(dt, walkSpeed * 0.5f);
            // Ground is tested before depth, so a landing below fallDepth still counts as landed.
            if (controller_->is_grounded()) {
                Trace::event("swing_landed", {{"who", "enemy"},
                                              {"at", swing_trace::where(transform()->position())}});
                phase_ = Phase::landed;
            } else if (transform()->position().y < fallDepth) {
                Trace::event("swing_fell", {{"who", "enemy"},
                                            {"at", swing_trace::where(transform()->position())}});
                phase_ = Phase::fell;
                game_object()->set_active(false);
            }
            break;
        case Phase::landed:
            fall(dt, 0.0f);
            break;
        case Phase::fell:
            break;
    }
}
