#pragma once
// CharacterController: an upright capsule moved only by move(), sliding along what it meets and
// climbing steps and slopes (see CharacterMotor). It is also a collider: triggers see it. Hits
// are reported during move() to on_controller_collider_hit of the object's behaviours; it shoves
// nothing by itself. A position that game code sets on the transform is taken over as a teleport
// by the next move or physics step. The capsule ignores the object's rotation.
#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace kv {

struct ControllerColliderHit;

class CharacterController : public Collider {
public:
    float radius = 0.5f;  // scene-set
    float height = 2.0f;  // scene-set: full height, caps included
    float skin_width = 0.08f;  // scene-set
    float step_offset = 0.3f;  // scene-set
    float slope_limit = 45.0f;  // scene-set: degrees

    static void describe(TypeInfo<CharacterController>& t);
    bool shape(ShapeDesc& out) const override;

    /// Moves by `delta` (world units) with collide-and-slide; the transform follows at once.
    /// Returns the CollisionFlag bits of CharacterMotor.h. An inactive controller stays put.
    uint32_t move(const Vec3& delta);
    /// True when the last move ended standing on walkable ground.
    bool is_grounded() const { return grounded_; }
    /// Velocity of the last move (distance moved / frame time).
    Vec3 velocity() const { return velocity_; }
    /// CollisionFlag bits of the last move.
    uint32_t collision_flags() const { return flags_; }

private:
    friend class PhysicsSystem;
    bool grounded_ = false;
    Vec3 velocity_{0.0f};
    uint32_t flags_ = 0;
};

}  // namespace kv
