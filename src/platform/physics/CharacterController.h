#pragma once
// CharacterController: an upright capsule moved only by move(), sliding along what it meets and
// climbing steps and slopes (see CharacterMotor). It is also a collider: triggers see it. Hits
// are reported during move() to on_controller_collider_hit of the object's behaviours; it shoves
// nothing by itself.
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

struct ControllerColliderHit;

class CharacterController : public Collider {
public:
    float radius = 0.5f;        // scene-set
    float height = 2.0f;        // scene-set: full height, caps included
    float skin_width = 0.08f;   // scene-set
    float step_offset = 0.3f;   // scene-set
    float slope_limit = 45.0f;  // scene-set: degrees

    static void describe(TypeInfo<CharacterController>& t);

    /// Moves by `delta` (world units) with collide-and-slide; the transform follows at once.
    /// Returns the CollisionFlag bits of CharacterMotor.h.
    uint32_t move(const Vec3& delta);
    /// True when the last move ended standing on walkable ground.
    bool is_grounded() const { return grounded_; }
    /// Velocity of the last move (delta / frame time).
    Vec3 velocity() const { return velocity_; }

private:
    friend class PhysicsSystem;
    bool grounded_ = false;
    Vec3 velocity_{0.0f};
};
