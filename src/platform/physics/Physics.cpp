/*
 * Answers scene queries by syncing the current physics system, asking its world and mapping body
 * ids back to colliders. The sync comes first so that a query sees what game code has moved or
 * added since the last step. Without a system, a query finds nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace kv {

Rigidbody* ControllerColliderHit::rigidbody() const {
    return collider ? collider->attached_rigidbody() : nullptr;
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                      float max_distance, LayerMask mask) {
    PhysicsSystem* s = PhysicsSystem::current();
    if (!s) return false;
    s->sync();
    auto h = s->world().ray_cast(origin, direction, max_distance, mask, false);
    if (!h) return false;
    Collider* c = s->collider(h->id);
    if (!c) return false;
    // Written only on success; after a miss the caller's hit keeps its old value.
    hit = RaycastHit{c, h->point, h->normal, h->distance};
    return true;
}

std::vector<Collider*> Physics::overlap_sphere(const Vec3& center, float radius, LayerMask mask) {
    std::vector<Collider*> out;
    PhysicsSystem* s = PhysicsSystem::current();
    if (!s) return out;
    s->sync();
    for (BodyId id : s->world().sphere_overlap(center, radius, mask, true))
        if (Collider* c = s->collider(id)) out.push_back(c);
    return out;
}

void Physics::ignore_layer_collision(int a, int b, bool ignore) {
    PhysicsSystem::set_layers_collide(a, b, !ignore);
}

}  // namespace kv
