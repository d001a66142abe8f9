/*
 * Exposes the controller's tunable fields, describes its capsule as a collider shape and hands
 * moves to the current PhysicsSystem.
 */
#include "platform/physics/CharacterController.h"

#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

namespace kv {

void CharacterController::describe(TypeInfo<CharacterController>& t) {
    // center is inherited, so its member pointer has a base class's type; the cast makes it match
    // this class.
    t.field("center", static_cast<Vec3 CharacterController::*>(&CharacterController::center))
        .field("radius", &CharacterController::radius)
        .field("height", &CharacterController::height)
        .field("skin_width", &CharacterController::skin_width)
        .field("step_offset", &CharacterController::step_offset)
        .field("slope_limit", &CharacterController::slope_limit);
}

bool CharacterController::shape(ShapeDesc& out) const {
    out = ShapeDesc::capsule(radius, height, center);
    return true;
}

// Returns 0, the same as a move that touched nothing, when there is no physics system or the
// controller is destroyed or inactive.
uint32_t CharacterController::move(const Vec3& delta) {
    PhysicsSystem* s = PhysicsSystem::current();
    if (!s || is_destroyed() || !is_active_and_enabled()) return 0;
    return s->move_controller(*this, delta);
}

}  // namespace kv
