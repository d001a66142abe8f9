/*
 * Watches the hero each frame and settles the crossing once. The button follows the swing even
 * after that, because it is updated before the resolved_ check. Until a release is seen, only a
 * drop below fallDepth matters, and it moves the hero to the landing; after a release, the first
 * ground contact or drop decides the outcome.
 */
#include "swing/SwingGap.h"

#include "flow/LoadingControl.h"
#include "game/EngineNames.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/physics/CharacterController.h"
#include "swing/PlayerSwing.h"
#include "swing/SwingTrace.h"

void SwingGap::update() {
    GameObject* hero = GameObject::find_with_tag("Player");
    if (!hero) return;
    PlayerSwing* swing = hero->get_component<PlayerSwing>();
    const bool swinging = swing && swing->isSwinging;
    if (releaseButton && releaseButton->active_self() != swinging)
        releaseButton->set_active(swinging);
    if (resolved_) return;

    const Vec3 at = hero->transform()->position();
    // Latched, because checkSwing without isSwinging marks a swing that began and ended; later
    // frames go straight to the landing test even if those flags change.
    if (swing && swing->checkSwing && !swinging) released_ = true;
    if (!released_) {
        if (at.y < fallDepth && landing) {
            // It ran into the gap and no web caught it (PlayerSwing said why, once).
            Log::info("the swing did not catch the hero; set down on the far side");
            hero->transform()->set_position(landing->position());
            resolved_ = true;
        }
        return;
    }
    auto* controller = hero->get_component<CharacterController>();
    if (controller && controller->is_grounded()) {
        Trace::event("swing_landed", {{"who", "hero"}, {"at", swing_trace::where(at)}});
        resolved_ = true;
    } else if (at.y < fallDepth) {
        Trace::event("swing_fell", {{"who", "hero"}, {"at", swing_trace::where(at)}});
        resolved_ = true;
        LoadingControl::go_to_loading(TYPE_LOADING::GAME_PLAY);  // try again
    }
}
