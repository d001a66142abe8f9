/*
 * Follows the first touch from its began phase to its ended phase, reduces the movement to a unit
 * vector and lets its angle pick the enabled scroll views. Nothing switches while the finger is
 * still down, so a swipe affects the drag after it.
 */
#include "shop/TouchController.h"

#include "game/EngineNames.h"
#include "platform/input/Input.h"

void TouchController::describe(TypeInfo<TouchController>& t) {
    t.field("ScrollRectFull", &TouchController::ScrollRectFull)
        .field("ScrollRectPet", &TouchController::ScrollRectPet)
        .field("ScrollRectHero", &TouchController::ScrollRectHero);
}

void TouchController::update() {
    const auto& touches = Input::touches();
    if (touches.empty()) return;
    const Touch& t = touches.front();
    if (t.phase == Touch::Phase::began) firstPressPos = t.position;
    if (t.phase != Touch::Phase::ended) return;
    secondPressPos = t.position;
    // Screen pixels grow downwards; a swipe is judged with y up.
    const Vec2 d(secondPressPos.x - firstPressPos.x, firstPressPos.y - secondPressPos.y);
    if (glm::length(d) <= 0.0f) return;  // a tap has no direction
    currentSwipe = glm::normalize(d);
    apply_swipe(currentSwipe);
}

// On a unit vector, |x| below 0.5 means within 30 degrees of vertical: (0.3, 0.95) enables the
// inner lists. (0.7, 0.7) fails both tests and leaves the views as they were.
void TouchController::apply_swipe(const Vec2& s) {
    const bool upright = s.x > -0.5f && s.x < 0.5f;
    const bool level = s.y > -0.5f && s.y < 0.5f;
    if ((s.y > 0.0f || s.y < 0.0f) && upright) {
        set_inner(true);
    } else if ((s.x < 0.0f || s.x > 0.0f) && level) {
        set_inner(false);
    }
}

void TouchController::set_inner(bool on) {
    if (ScrollRectFull) ScrollRectFull->set_enabled(!on);
    if (ScrollRectPet) ScrollRectPet->set_enabled(on);
    if (ScrollRectHero) ScrollRectHero->set_enabled(on);
}
