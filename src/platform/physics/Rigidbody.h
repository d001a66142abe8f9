#pragma once
// Rigidbody: makes the colliders of its object (and its children) move under physics. A kinematic
// body follows its transform and pushes dynamic bodies; a dynamic one is simulated and writes its
// pose back to the transform after each step.
//
// The first solid collider on the rigid body's own object is the simulated body. Further
// colliders of the rigid body (more on its object, or on its children) ride along with the
// transform as kinematic shapes that never touch the simulated one: they are seen by triggers,
// queries and other bodies, but do not add to its mass or inertia.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

class Rigidbody : public Component {
public:
    float mass = 1.0f;  // scene-set
    bool use_gravity = true;  // scene-set
    bool freeze_rotation = false;  // scene-set
    float drag = 0.0f;  // scene-set: each step v <- v / (1 + drag * dt)
    float angular_drag = 0.05f;  // scene-set

    static void describe(TypeInfo<Rigidbody>& t);

    bool is_kinematic() const { return kinematic_; }
    /// Switches between kinematic and dynamic; the velocity restarts at zero.
    void set_kinematic(bool on);
    /// Linear velocity (world units per second); zero for a kinematic body.
    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& w);
    /// A force on the centre for the next physics step.
    void add_force(const Vec3& force);

protected:
    void on_activation_changed(bool active) override;

private:
    friend class PhysicsSystem;
    bool kinematic_ = false;  // scene-set as "is_kinematic"
};

}  // namespace kv
