/*
 * Reports a collider's activation, refresh and destruction to the current physics system, and
 * turns its fields into the unscaled shape from which the system makes a body. These reports do
 * nothing when no system is current, so a collider can live in a world without physics. Writing a
 * shape field tells nobody; refresh() asks for the rebuild.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/geometry/Mesh.h"

namespace kv {

Collider::~Collider() {
    // Only reached with hooks skipped (a world torn down); normally deactivation removed the body.
    if (PhysicsSystem* s = PhysicsSystem::current()) s->collider_gone(body_id());
}

// The walk starts at the collider's own object and ends at the root, so the nearest enabled
// Rigidbody wins. A disabled one is passed over, and a parent's may be found instead.
Rigidbody* Collider::attached_rigidbody() const {
    for (const Transform* t = transform(); t; t = t->parent()) {
        Rigidbody* rb = t->game_object()->get_component<Rigidbody>();
        if (rb && rb->enabled()) return rb;
    }
    return nullptr;
}

Vec3 Collider::world_center() const {
    const Transform* t = transform();
    return t ? Vec3(t->local_to_world() * Vec4(center, 1.0f)) : center;
}

void Collider::refresh() {
    if (PhysicsSystem* s = PhysicsSystem::current()) s->collider_changed(*this);
}

void Collider::on_activation_changed(bool active) {
    if (PhysicsSystem* s = PhysicsSystem::current()) s->collider_activation(*this, active);
}

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
    describe_common(t);
    t.field("size", &BoxCollider::size);
}

// The box takes half extents: a size of 2 becomes 1 on either side of center.
bool BoxCollider::shape(ShapeDesc& out) const {
    out = ShapeDesc::box(size * 0.5f, center);
    return true;
}

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
    describe_common(t);
    t.field("radius", &SphereCollider::radius);
}

bool SphereCollider::shape(ShapeDesc& out) const {
    out = ShapeDesc::sphere(radius, center);
    return true;
}

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
    describe_common(t);
    t.field("radius", &CapsuleCollider::radius).field("height", &CapsuleCollider::height);
}

bool CapsuleCollider::shape(ShapeDesc& out) const {
    out = ShapeDesc::capsule(radius, height, center);
    return true;
}

void MeshCollider::describe(TypeInfo<MeshCollider>& t) {
    describe_common(t);
    t.field("mesh", &MeshCollider::mesh);
}

bool MeshCollider::shape(ShapeDesc& out) const {
    if (!mesh || mesh->indices.empty()) return false;
    out = ShapeDesc::mesh(mesh->positions, mesh->indices);
    // Set afterwards because the mesh factory gets no centre, unlike the other shapes.
    out.center = center;
    return true;
}

}  // namespace kv
