/*
 * Bridges a rigid body component to the physics system, which owns the simulated body. Velocities
 * and forces are not stored here: each call looks the body up again and goes straight to the
 * world. Changes of activation or kind are reported to the current system, if there is one.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/physics/PhysicsSystem.h"

namespace kv {

void Rigidbody::describe(TypeInfo<Rigidbody>& t) {
    t.field("mass", &Rigidbody::mass)
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("is_kinematic", &Rigidbody::kinematic_)
        .field("freeze_rotation", &Rigidbody::freeze_rotation)
        .field("drag", &Rigidbody::drag)
        .field("angular_drag", &Rigidbody::angular_drag);
}

void Rigidbody::on_activation_changed(bool active) {
    if (PhysicsSystem* s = PhysicsSystem::current()) s->rigidbody_changed();
}

void Rigidbody::set_kinematic(bool on) {
    // Setting the same value returns early, so it does not restart the velocity at zero.
    if (kinematic_ == on) return;
    // Stored before the call below, so the system already sees the new kind when handed this
    // component.
    kinematic_ = on;
    if (PhysicsSystem* s = PhysicsSystem::current()) s->rigidbody_kind_changed(*this);
}

namespace {
// The simulated body of a rigid body, with the system that holds it.
template <typename F>
void with_body(const Rigidbody& rb, F&& f) {
    // With no system or no body the callback never runs: getters then return their zero start
    // value and setters drop the request.
    PhysicsSystem* s = PhysicsSystem::current();
    if (!s) return;
    const BodyId id = s->body_of(rb);
    if (id != no_body) f(s->world(), id);
}
}  // namespace

Vec3 Rigidbody::velocity() const {
    Vec3 v(0.0f);
    with_body(*this, [&](PhysicsWorld& w, BodyId id) { v = w.linear_velocity(id); });
    return v;
}

void Rigidbody::set_velocity(const Vec3& v) {
    with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.set_linear_velocity(id, v); });
}

Vec3 Rigidbody::angular_velocity() const {
    Vec3 v(0.0f);
    with_body(*this, [&](PhysicsWorld& w, BodyId id) { v = w.angular_velocity(id); });
    return v;
}

void Rigidbody::set_angular_velocity(const Vec3& v) {
    with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.set_angular_velocity(id, v); });
}

void Rigidbody::add_force(const Vec3& force) {
    with_body(*this, [&](PhysicsWorld& w, BodyId id) { w.add_force(id, force); });
}

}  // namespace kv
