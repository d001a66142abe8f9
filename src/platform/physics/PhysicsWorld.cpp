#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cassert>
#include <cstring>
#include <map>

#include "platform/core/Log.h"
#include "platform/physics/BuiltShape.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/ContactTracker.h"

namespace kv {

using bullet::to_bt;
using bullet::to_quat;
using bullet::to_vec3;

namespace {
// Manifold points closer than this count as touching: resting contacts hover around zero.
constexpr float collision_slop = 0.005f;

// Broadphase groups. Kinematic and static bodies never touch each other, and a static trigger
// does not watch static bodies: neither pair can start or end by itself moving.
constexpr int group_dynamic = btBroadphaseProxy::DefaultFilter;
constexpr int group_static = btBroadphaseProxy::StaticFilter;
constexpr int group_kinematic = btBroadphaseProxy::KinematicFilter;
constexpr int group_trigger = btBroadphaseProxy::SensorTrigger;

struct Body {
    BodyId id = 0;
    BodyDesc desc;  // as added, with the kind and layer kept current
    BuiltShape shape;
    std::unique_ptr<btRigidBody> rigid;  // solid bodies
    std::unique_ptr<btGhostObject> ghost;  // triggers
    bool enabled = true;
    std::vector<BodyId> ignored;  // bodies this one never touches
    // The broadphase box last worked out for this body, and what it was worked out from.
    struct Bounds {
        bool valid = false;  // cleared when the shape changes
        btTransform at;
        btScalar threshold = 0;
        btVector3 min, max;
    } bounds;

    btCollisionObject* object() const {
        return rigid ? static_cast<btCollisionObject*>(rigid.get()) : ghost.get();
    }
    // A trigger may carry the dynamic kind but has no rigid body, so it is not dynamic here and
    // the velocity, force and mass calls leave its object alone.
    bool is_dynamic() const { return rigid && desc.kind == BodyKind::dynamic; }
};

Body* body_of(const btCollisionObject* o) {
    return o ? static_cast<Body*>(o->getUserPointer()) : nullptr;
}

// The acceptance test shared by the ray, sweep and overlap callbacks. An object without a Body is
// refused, so a reported hit has a Body and the queries can read its id without a null check.
bool accepts(const QueryFilter& f, const Body* b) {
    if (!b || !b->enabled || b->id == f.ignore) return false;
    if (b->desc.is_trigger && !f.include_triggers) return false;
    // Bit n of the mask stands for layer n: with mask 0b101, layer 2 gives 0b101 >> 2 = 1 and is
    // accepted, while layer 1 gives 0b10, whose low bit is 0. add_body() and set_layer() keep the
    // layer in 0..31, so the shift stays in range.
    return (f.layer_mask >> b->desc.layer) & 1u;
}

// Applies the layer matrix on top of the group test, so filtered pairs never reach narrowphase.
struct LayerFilter : btOverlapFilterCallback {
    // Points at Impl::layer_masks, one row of 32 bits per layer. It must be set before the first
    // pair with two Bodies is tested.
    const uint32_t* masks = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides have to agree. A static body's mask admits triggers, for example, but a
        // static trigger's mask leaves static bodies out, so that pair is refused.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        Body* a = body_of(static_cast<btCollisionObject*>(p0->m_clientObject));
        Body* b = body_of(static_cast<btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return true;
        // Reading one row is enough because set_layers_collide() writes both rows, so the answer
        // does not depend on which proxy comes first.
        return (masks[a->desc.layer] >> b->desc.layer) & 1u;
    }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    QueryFilter filter;
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter(f) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accepts(filter, body_of(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
};

// Finds the nearest surface that a swept shape moves into. The direction is normalized from the
// two end points, so they must differ; capsule_cast() returns early for a zero direction or
// distance.
struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    QueryFilter filter;
    btVector3 dir;
    SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), filter(f), dir((to - from).normalized()) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accepts(filter, body_of(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    // Returning the current closest fraction without calling the base class leaves the best hit
    // untouched. When moving along +x, a wall with normal (-1,0,0) gives a dot product of -1 and
    // is kept. A floor with normal (0,1,0) gives 0 and is skipped, so sliding along a surface is
    // not blocked by it.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool world_normal) override {
        btVector3 n = world_normal
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A surface the shape is already leaving would pin it in place; skip it.
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, world_normal);
    }
};

// Collects the bodies a probe object penetrates, the deepest point of each.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    QueryFilter filter;
    const btCollisionObject* probe;
    // Keyed by id, so results come out in ascending id order whatever order Bullet reports
    // contacts in.
    std::map<BodyId, Penetration> found;
    OverlapCallback(const QueryFilter& f, const btCollisionObject* p) : filter(f), probe(p) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return accepts(filter, body_of(static_cast<btCollisionObject*>(proxy->m_clientObject)));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are close but still apart. A distance of exactly zero
        // counts as an overlap of depth 0.
        if (cp.getDistance() > 0.0f) return 0;
        // Bullet may pass the probe as either object. The side decides which one is the other
        // body, and also the sign of the normal, so that the stored normal always points from the
        // other body toward the probe, the way to push the probe out.
        bool probe_is_a = w0->getCollisionObject() == probe;
        Body* other = body_of((probe_is_a ? w1 : w0)->getCollisionObject());
        if (!other) return 0;
        // normalWorldOnB points from B toward A.
        Vec3 n = to_vec3(cp.m_normalWorldOnB) * (probe_is_a ? 1.0f : -1.0f);
        float depth = -cp.getDistance();
        auto [it, added] = found.try_emplace(other->id, Penetration{other->id, n, depth});
        // Keeps only the deepest point of each body: distances of -0.02 and then -0.05 leave a
        // depth of 0.05 with the normal of the second point.
        if (!added && depth > it->second.depth) it->second = Penetration{other->id, n, depth};
        return 0;
    }
};
}  // namespace

namespace {
// Bullet's broadphase, with a shorter way through setAabb for the case that decides nothing.
// Every step sets the box of every body (Bullet's updateAabbs updates all of them, not just the
// moving ones), and most of those boxes still lie inside the proxy's fattened tree leaf: the
// static level, resting and carried bodies, small moves. For such a box Bullet's setAabb counts
// the call, leaves the tree alone (btDbvt::update returns at once for a contained volume), adds
// no pairs, stores the box and moves the proxy to the head of the current stage's list. This
// does exactly those steps, in that order, without the calls and the velocity arithmetic that
// the outcome does not depend on; every other case goes through Bullet's own code.
struct Broadphase final : btDbvtBroadphase {
    void setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override {
        auto* proxy = static_cast<btDbvtProxy*>(absproxy);
        if (proxy->stage == STAGECOUNT ||
            !proxy->leaf->volume.Contain(btDbvtVolume::FromMM(aabbMin, aabbMax))) {
            btDbvtBroadphase::setAabb(absproxy, aabbMin, aabbMax, dispatcher);
            return;
        }
        ++m_updates_call;
        unlink(proxy, m_stageRoots[proxy->stage]);
        proxy->m_aabbMin = aabbMin;
        proxy->m_aabbMax = aabbMax;
        proxy->stage = m_stageCurrent;
        link_first(proxy, m_stageRoots[m_stageCurrent]);
    }
    // The stage lists are doubly linked through links[0] (previous) and links[1] (next).
    static void unlink(btDbvtProxy* item, btDbvtProxy*& list) {
        if (item->links[0])
            item->links[0]->links[1] = item->links[1];
        else
            list = item->links[1];
        if (item->links[1]) item->links[1]->links[0] = item->links[0];
    }
    static void link_first(btDbvtProxy* item, btDbvtProxy*& list) {
        item->links[0] = nullptr;
        item->links[1] = list;
        if (list) list->links[0] = item;
        list = item;
    }
};
}  // namespace

namespace {
// Bullet's dynamics world, with the boxes of bodies that did not move taken from a cache.
// Bullet's updateAabbs sets the box of every body at every step, moving or not, and works each
// one out from the shape afresh. A body's box follows only from its shape, its world transform
// and the contact threshold, so when all three are as they were, the box is the same and is
// handed to the broadphase as it is. The steps are those of Bullet's updateSingleAabb, in the
// same order over the same bodies; only dynamic rigid bodies, whose box also spans their last
// step's motion, go through Bullet's own code.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void updateAabbs() override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btCollisionObject* o = m_collisionObjects[i];
            if (m_forceUpdateAllAabbs || o->isActive()) update_aabb(o);
        }
    }

    // Bullet's saveKinematicState derives each kinematic body's velocity from its move since the
    // last step. A body that has not moved or turned and has no velocity gets zeros written over
    // its zeros, bit for bit, so it is passed over; every other one goes through Bullet's code.
    // The loop and its tests are Bullet's own.
    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_collisionObjects.size(); ++i) {
            btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
            if (body && body->getActivationState() != ISLAND_SLEEPING &&
                body->isKinematicObject() && !at_rest(*body, timeStep))
                body->saveKinematicState(timeStep);
        }
    }

    // Whether Bullet's saveKinematicState would leave the body as it is. With the same transform
    // before and after, an identity turn and a finite origin, the velocities it works out are
    // (o - o) / dt and axis * acos(1) / dt: exactly +0, with the fourth lane 0 as Bullet sets it.
    static bool at_rest(const btRigidBody& b, btScalar timeStep) {
        static const btMatrix3x3 identity = btMatrix3x3::getIdentity();
        static const btVector3 zero(0, 0, 0);
        const btTransform& t = b.getWorldTransform();
        const btVector3& o = t.getOrigin();
        return timeStep > 0 && std::isfinite(btScalar(1) / timeStep) && !b.getMotionState() &&
               std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) &&
               std::memcmp(&t, &b.getInterpolationWorldTransform(), sizeof(btTransform)) == 0 &&
               std::memcmp(&t.getBasis(), &identity, sizeof(btMatrix3x3)) == 0 &&
               std::memcmp(&b.getLinearVelocity(), &zero, sizeof(btVector3)) == 0 &&
               std::memcmp(&b.getAngularVelocity(), &zero, sizeof(btVector3)) == 0 &&
               std::memcmp(&b.getInterpolationLinearVelocity(), &zero, sizeof(btVector3)) == 0 &&
               std::memcmp(&b.getInterpolationAngularVelocity(), &zero, sizeof(btVector3)) == 0;
    }

    void update_aabb(btCollisionObject* o) {
        Body* b = body_of(o);
        const bool swept = getDispatchInfo().m_useContinuous &&
                           o->getInternalType() == btCollisionObject::CO_RIGID_BODY &&
                           !o->isStaticOrKinematicObject();
        if (!b || swept) {
            updateSingleAabb(o);
            return;
        }
        Body::Bounds& c = b->bounds;
        const btTransform& t = o->getWorldTransform();
        if (!c.valid || c.threshold != gContactBreakingThreshold ||
            std::memcmp(&c.at, &t, sizeof(btTransform)) != 0) {
            o->getCollisionShape()->getAabb(t, c.min, c.max);
            const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold,
                                   gContactBreakingThreshold);
            c.min -= margin;
            c.max += margin;
            c.at = t;
            c.threshold = gContactBreakingThreshold;
            c.valid = true;
        }
        // A moving body this large has run away: Bullet's own code takes it out and says so.
        if (!o->isStaticObject() && !((c.max - c.min).length2() < btScalar(1e12))) {
            updateSingleAabb(o);
            return;
        }
        m_broadphasePairCache->setAabb(o->getBroadphaseHandle(), c.min, c.max, m_dispatcher1);
    }
};
}  // namespace

namespace {
// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, written
// through when a world is made: several MB of fresh pages, a few ms at every scene load. Our
// scenes keep far fewer pairs in contact; past the pool Bullet takes them from the heap, so
// the simulation is the same either way.
btDefaultCollisionConstructionInfo small_pools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
}  // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration config{small_pools()};
    btCollisionDispatcher dispatcher{&config};
    Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    LayerFilter layer_filter;  // outlives the world, whose pair cache points at it
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    uint32_t layer_masks[max_layers];
    std::map<BodyId, std::unique_ptr<Body>> bodies;
    ContactTracker tracker;
    float damping_step = 0.02f;  // the step length the bodies' Bullet damping was worked out for

    // Our drag slows a body by v <- v / (1 + drag * dt) each step. Bullet's damping is instead a
    // fraction of the velocity lost per second, v <- v * (1 - d)^dt, clamped to 0..1; a drag
    // handed over as it is (2 for a pusher block) would wipe every velocity at once.
    static float bullet_damping(float drag, float dt) {
        if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
        return 1.0f - std::pow(1.0f + drag * dt, -1.0f / dt);
    }
    void apply_damping(Body& b) {
        if (b.rigid)
            b.rigid->setDamping(bullet_damping(b.desc.linear_damping, damping_step),
                                bullet_damping(b.desc.angular_damping, damping_step));
    }

    Impl() {
        std::fill(std::begin(layer_masks), std::end(layer_masks), all_layers);
        layer_filter.masks = layer_masks;
        world.getPairCache()->setOverlapFilterCallback(&layer_filter);
        world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    }
    ~Impl() {
        // The bodies are destroyed before the world because they are declared after it. Detaching
        // them first keeps the world from holding pointers to freed objects.
        for (auto& [id, b] : bodies) detach(*b);
    }

    Body* find(BodyId id) const {
        auto it = bodies.find(id);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    // Picks the broadphase group and mask from the trigger flag and the kind. A pair survives only
    // if each mask contains the other's group, so a change here usually needs a matching change on
    // the other side. No trigger mask contains group_trigger, so triggers do not see each other.
    static void groups_of(const Body& b, int& group, int& mask) {
        const int solid_moving = group_dynamic | group_kinematic;
        if (b.desc.is_trigger) {
            group = group_trigger;
            // A moving trigger also watches static bodies, since its own motion can start or end
            // that overlap.
            mask = b.desc.kind == BodyKind::static_body ? solid_moving : solid_moving | group_static;
            return;
        }
        switch (b.desc.kind) {
            case BodyKind::dynamic:
                group = group_dynamic;
                mask = btBroadphaseProxy::AllFilter;
                break;
            case BodyKind::kinematic:
                group = group_kinematic;
                mask = group_dynamic | group_trigger;
                break;
            case BodyKind::static_body:
                group = group_static;
                mask = group_dynamic | group_trigger;
                break;
        }
    }

    // Adds the object with filters computed from the current desc, so the kind and layer must be
    // final before this call. It does not look at `enabled`; callers check that themselves.
    void attach(Body& b) {
        int group = 0, mask = 0;
        groups_of(b, group, mask);
        if (b.rigid)
            world.addRigidBody(b.rigid.get(), group, mask);
        else
            world.addCollisionObject(b.ghost.get(), group, mask);
    }

    // Does nothing for a disabled body, which is already out of the world. Callers can therefore
    // detach unconditionally, but must not clear `enabled` before calling this.
    void detach(Body& b) {
        if (!b.enabled) return;
        if (b.rigid)
            world.removeRigidBody(b.rigid.get());
        else
            world.removeCollisionObject(b.ghost.get());
    }

    // Puts a solid body's mass, flags and gravity in line with its kind.
    void apply_kind(Body& b) {
        btRigidBody& r = *b.rigid;
        int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                              btCollisionObject::CF_STATIC_OBJECT);
        btVector3 inertia(0, 0, 0);
        float mass = 0.0f;
        if (b.desc.kind == BodyKind::dynamic) {
            // Bullet treats a mass of zero as immovable, so a dynamic body gets at least 0.001.
            // The inertia is computed from the same clamped value.
            mass = std::max(b.desc.mass, 1e-3f);
            b.shape.root()->calculateLocalInertia(mass, inertia);
        } else {
            flags |= b.desc.kind == BodyKind::kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                        : btCollisionObject::CF_STATIC_OBJECT;
        }
        r.setCollisionFlags(flags);
        r.setMassProps(mass, inertia);
        r.updateInertiaTensor();
        // Motion does not carry over a change of kind. set_shape() also comes through here, so it
        // saves the velocities beforehand and restores them afterwards.
        r.setLinearVelocity(btVector3(0, 0, 0));
        r.setAngularVelocity(btVector3(0, 0, 0));
        r.setAngularFactor(b.desc.freeze_rotation ? 0.0f : 1.0f);
        apply_gravity(b);
        // Sleeping bodies would miss poses pushed under them and stop reporting stay events.
        r.forceActivationState(DISABLE_DEACTIVATION);
    }

    // Bullet gives a rigid body the world's gravity when it is added and when the world's gravity
    // changes, unless BT_DISABLE_WORLD_GRAVITY is set. Zeroing the body's own gravity would
    // therefore not last without the flag.
    void apply_gravity(Body& b) {
        btRigidBody& r = *b.rigid;
        bool on = b.desc.use_gravity && b.desc.kind == BodyKind::dynamic;
        int flags = r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
        r.setFlags(on ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(on ? world.getGravity() : btVector3(0, 0, 0));
    }

    void make_object(Body& b) {
        btTransform start = to_bt(b.desc.position, b.desc.rotation);
        if (b.desc.is_trigger) {
            b.ghost = std::make_unique<btGhostObject>();
            b.ghost->setCollisionShape(b.shape.root());
            b.ghost->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
            b.ghost->setWorldTransform(start);
            b.ghost->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.shape.root());
            info.m_startWorldTransform = start;
            info.m_friction = b.desc.friction;
            info.m_restitution = b.desc.restitution;
            b.rigid = std::make_unique<btRigidBody>(info);
            apply_damping(b);
            apply_kind(b);
        }
        b.object()->setUserPointer(&b);
    }

    // A triangle mesh cannot be simulated; such a body moves only when set.
    static void demote_concave(Body& b, BodyId id) {
        if (b.shape.is_concave() && b.desc.kind == BodyKind::dynamic && !b.desc.is_trigger) {
            Log::errorf("physics body {}: a mesh collider cannot be dynamic; treated as kinematic",
                        id);
            b.desc.kind = BodyKind::kinematic;
        }
    }

    // Reports each manifold that really touches to the tracker, using its deepest point. A
    // manifold alone is not a contact, since Bullet keeps one while two bounding boxes overlap
    // even if the shapes are apart.
    void collect_contacts() {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            Body* a = body_of(m->getBody0());
            Body* b = body_of(m->getBody1());
            if (!a || !b || (a->desc.is_trigger && b->desc.is_trigger)) continue;
            const bool trigger = a->desc.is_trigger || b->desc.is_trigger;
            // Triggers need a real overlap, while solid pairs get the slop. A gap of 0.003 is a
            // contact between two solid bodies but not with a trigger.
            const float limit = trigger ? 0.0f : collision_slop;
            int best = -1;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                float d = m->getContactPoint(p).getDistance();
                // The smallest distance wins. For a solid pair with points at 0.004, -0.001 and
                // 0.02, the last is over the limit and the second is chosen.
                if (d <= limit && (best < 0 || d < m->getContactPoint(best).getDistance())) best = p;
            }
            if (best < 0) continue;
            const btManifoldPoint& cp = m->getContactPoint(best);
            Vec3 point = (to_vec3(cp.getPositionWorldOnA()) + to_vec3(cp.getPositionWorldOnB())) *
                         0.5f;
            // normalWorldOnB points from body1 toward body0 (a).
            tracker.touch(a->id, b->id, trigger, point, to_vec3(cp.m_normalWorldOnB),
                          cp.getDistance());
        }
        // Runs even when no manifold touched, so that the tracker closes every step, including
        // those in which the last contact ended.
        tracker.finish_step();
    }

    // Removing the object discards its cached pairs and manifolds, and adding it again finds the
    // pairs afresh under the current filters. A disabled body has none, so it is left out.
    void reattach(Body& b) {
        if (!b.enabled) return;
        detach(b);
        attach(b);
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::set_gravity(const Vec3& g) {
    impl_->world.setGravity(to_bt(g));
    // Gravity is stored per body. This loop also reaches disabled bodies, which are outside the
    // Bullet world, and keeps bodies without gravity at zero.
    for (auto& [id, b] : impl_->bodies)
        if (b->rigid) impl_->apply_gravity(*b);
}

Vec3 PhysicsWorld::gravity() const {
    return to_vec3(impl_->world.getGravity());
}

bool PhysicsWorld::add_body(BodyId id, const BodyDesc& desc) {
    if (impl_->find(id)) {
        Log::errorf("physics body {} added twice; the second one is ignored", id);
        return false;
    }
    // The layer is used as an index into layer_masks and as a shift count, so a bad one has to be
    // refused before the body reaches the filter.
    if (desc.layer < 0 || desc.layer >= max_layers) {
        Log::errorf("physics body {}: layer {} is outside 0..31", id, desc.layer);
        return false;
    }
    auto shape = build_shape(desc.shape);
    if (!shape) {
        Log::errorf("physics body {}: {}", id, shape.error());
        return false;
    }
    auto b = std::make_unique<Body>();
    b->id = id;
    b->desc = desc;
    b->desc.shape.vertices.clear();  // Bullet holds its own copy of the triangles
    b->desc.shape.indices.clear();
    b->shape = std::move(shape.value());
    // The order is fixed: this needs the built shape, make_object() needs the final kind, and
    // attach() needs the finished object. Moving the unique_ptr into the map afterwards does not
    // move the Body itself.
    Impl::demote_concave(*b, id);
    impl_->make_object(*b);
    impl_->attach(*b);
    impl_->bodies.emplace(id, std::move(b));
    return true;
}

void PhysicsWorld::remove_body(BodyId id) {
    auto it = impl_->bodies.find(id);
    if (it == impl_->bodies.end()) return;
    // Partners keep a pointer to this body's object in their ignore lists: drop it first.
    for (BodyId other : std::vector<BodyId>(it->second->ignored)) set_pair_ignored(id, other, false);
    impl_->detach(*it->second);
    impl_->bodies.erase(it);
}

bool PhysicsWorld::has_body(BodyId id) const {
    return impl_->find(id) != nullptr;
}

int PhysicsWorld::body_count() const {
    return int(impl_->bodies.size());
}

bool PhysicsWorld::set_shape(BodyId id, const ShapeDesc& shape) {
    Body* b = impl_->find(id);
    if (!b) return false;
    auto built = build_shape(shape);
    if (!built) {
        Log::errorf("physics body {}: {}", id, built.error());
        return false;
    }
    impl_->detach(*b);
    b->shape = std::move(built.value());
    b->desc.shape = shape;
    b->desc.shape.vertices.clear();
    b->desc.shape.indices.clear();
    b->object()->setCollisionShape(b->shape.root());
    b->bounds.valid = false;
    if (b->rigid) {
        Impl::demote_concave(*b, id);
        btVector3 v = b->rigid->getLinearVelocity(), w = b->rigid->getAngularVelocity();
        impl_->apply_kind(*b);
        b->rigid->setLinearVelocity(v);
        b->rigid->setAngularVelocity(w);
    }
    if (b->enabled) impl_->attach(*b);
    return true;
}

void PhysicsWorld::set_pose(BodyId id, const Vec3& position, const Quat& rotation) {
    Body* b = impl_->find(id);
    if (!b) return;
    btTransform t = to_bt(position, glm::normalize(rotation));
    btCollisionObject* o = b->object();
    o->setWorldTransform(t);
    // Same transform as last step's: Bullet then derives no velocity for a kinematic body.
    o->setInterpolationWorldTransform(t);
    if (b->rigid && b->desc.kind != BodyKind::dynamic) {
        b->rigid->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        b->rigid->setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    if (b->enabled) impl_->world.update_aabb(o);
}

Pose PhysicsWorld::pose(BodyId id) const {
    Body* b = impl_->find(id);
    if (!b) return Pose{};
    const btTransform& t = b->object()->getWorldTransform();
    return Pose{to_vec3(t.getOrigin()), to_quat(t.getRotation())};
}

void PhysicsWorld::set_linear_velocity(BodyId id, const Vec3& v) {
    Body* b = impl_->find(id);
    if (b && b->is_dynamic()) b->rigid->setLinearVelocity(to_bt(v));
}

Vec3 PhysicsWorld::linear_velocity(BodyId id) const {
    Body* b = impl_->find(id);
    return b && b->is_dynamic() ? to_vec3(b->rigid->getLinearVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::set_angular_velocity(BodyId id, const Vec3& w) {
    Body* b = impl_->find(id);
    if (b && b->is_dynamic()) b->rigid->setAngularVelocity(to_bt(w));
}

Vec3 PhysicsWorld::angular_velocity(BodyId id) const {
    Body* b = impl_->find(id);
    return b && b->is_dynamic() ? to_vec3(b->rigid->getAngularVelocity()) : Vec3(0.0f);
}

void PhysicsWorld::add_force(BodyId id, const Vec3& force) {
    Body* b = impl_->find(id);
    if (b && b->is_dynamic()) b->rigid->applyCentralForce(to_bt(force));
}

void PhysicsWorld::apply_impulse(BodyId id, const Vec3& impulse) {
    Body* b = impl_->find(id);
    if (b && b->is_dynamic()) b->rigid->applyCentralImpulse(to_bt(impulse));
}

void PhysicsWorld::set_kinematic(BodyId id, bool kinematic) {
    set_kind(id, kinematic ? BodyKind::kinematic : BodyKind::dynamic);
}

// For a trigger only the filter mask changes. Asking for dynamic on a solid mesh logs an error and
// ends up kinematic, so kind() may differ from what was requested.
void PhysicsWorld::set_kind(BodyId id, BodyKind kind) {
    Body* b = impl_->find(id);
    if (!b || b->desc.kind == kind) return;
    impl_->detach(*b);
    b->desc.kind = kind;
    if (b->rigid) {
        Impl::demote_concave(*b, id);
        impl_->apply_kind(*b);
    }
    if (b->enabled) impl_->attach(*b);
}

BodyKind PhysicsWorld::kind(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->desc.kind : BodyKind::static_body;
}

bool PhysicsWorld::is_trigger(BodyId id) const {
    Body* b = impl_->find(id);
    return b && b->desc.is_trigger;
}

void PhysicsWorld::set_mass(BodyId id, float mass) {
    Body* b = impl_->find(id);
    if (!b) return;
    // Stored for every kind, so a kinematic body that later becomes dynamic picks the value up in
    // apply_kind().
    b->desc.mass = mass;
    if (!b->is_dynamic()) return;
    btVector3 inertia(0, 0, 0);
    float m = std::max(mass, 1e-3f);
    b->shape.root()->calculateLocalInertia(m, inertia);
    b->rigid->setMassProps(m, inertia);
    b->rigid->updateInertiaTensor();
}

void PhysicsWorld::set_use_gravity(BodyId id, bool on) {
    Body* b = impl_->find(id);
    if (!b) return;
    b->desc.use_gravity = on;
    if (b->rigid) impl_->apply_gravity(*b);
}

void PhysicsWorld::set_enabled(BodyId id, bool on) {
    Body* b = impl_->find(id);
    if (!b || b->enabled == on) return;
    if (on) {
        b->enabled = true;
        impl_->attach(*b);
    } else {
        // Must come before the flag is cleared, because detach() skips disabled bodies and would
        // leave the object in the world.
        impl_->detach(*b);
        b->enabled = false;
    }
}

void PhysicsWorld::set_pair_ignored(BodyId a, BodyId b, bool ignored) {
    Body* ba = impl_->find(a);
    Body* bb = impl_->find(b);
    if (!ba || !bb || ba == bb) return;
    auto& la = ba->ignored;
    // One list is enough to check because both are always changed together. Returning when nothing
    // changes keeps duplicates out and avoids a needless re-insert.
    const bool present = std::find(la.begin(), la.end(), b) != la.end();
    if (present == ignored) return;
    if (ignored) {
        la.push_back(b);
        bb->ignored.push_back(a);
    } else {
        la.erase(std::remove(la.begin(), la.end(), b), la.end());
        bb->ignored.erase(std::remove(bb->ignored.begin(), bb->ignored.end(), a), bb->ignored.end());
    }
    ba->object()->setIgnoreCollisionCheck(bb->object(), ignored);
    bb->object()->setIgnoreCollisionCheck(ba->object(), ignored);
    // A pair already in the broadphase keeps its manifold: re-insert so it is filtered anew.
    impl_->reattach(*ba);
}

bool PhysicsWorld::is_enabled(BodyId id) const {
    Body* b = impl_->find(id);
    return b && b->enabled;
}

void PhysicsWorld::set_layer(BodyId id, int layer) {
    Body* b = impl_->find(id);
    if (!b || b->desc.layer == layer) return;
    if (layer < 0 || layer >= max_layers) {
        Log::errorf("physics body {}: layer {} is outside 0..31; kept {}", id, layer,
                    b->desc.layer);
        return;
    }
    // The filter reads the layer when a pair is formed, so the body is re-inserted for its pairs
    // to be judged by the new layer.
    impl_->detach(*b);
    b->desc.layer = layer;
    if (b->enabled) impl_->attach(*b);
}

int PhysicsWorld::layer(BodyId id) const {
    Body* b = impl_->find(id);
    return b ? b->desc.layer : 0;
}

void PhysicsWorld::set_layers_collide(int a, int b, bool collide) {
    assert(a >= 0 && a < max_layers && b >= 0 && b < max_layers && "layers are 0..31");
    uint32_t* m = impl_->layer_masks;
    if (((m[a] >> b) & 1u) == uint32_t(collide)) return;
    // Both rows are written to keep the matrix symmetric. Turning off layers 2 and 5 clears bit 5
    // of row 2 and bit 2 of row 5; with a equal to b, both lines act on the same bit.
    m[a] = collide ? m[a] | (1u << b) : m[a] & ~(1u << b);
    m[b] = collide ? m[b] | (1u << a) : m[b] & ~(1u << a);
    // Existing broadphase pairs were accepted under the old matrix: re-insert to refilter.
    for (auto& [id, body] : impl_->bodies) impl_->reattach(*body);
}

bool PhysicsWorld::layers_collide(int a, int b) const {
    return (impl_->layer_masks[a] >> b) & 1u;
}

uint32_t PhysicsWorld::collision_mask(int layer) const {
    return layer >= 0 && layer < max_layers ? impl_->layer_masks[layer] : 0u;
}

void PhysicsWorld::step(float dt) {
    if (dt > 0.0f && dt != impl_->damping_step) {
        impl_->damping_step = dt;
        for (auto& [id, b] : impl_->bodies) impl_->apply_damping(*b);
    }
    if (dt > 0.0f) impl_->world.stepSimulation(dt, 0, dt);
    impl_->collect_contacts();
}

const std::vector<Contact>& PhysicsWorld::contacts() const {
    return impl_->tracker.events();
}

std::optional<QueryHit> PhysicsWorld::ray_cast(const Vec3& origin, const Vec3& dir,
                                               float max_distance, uint32_t layer_mask,
                                               bool include_triggers) const {
    return ray_cast(origin, dir, max_distance, QueryFilter{layer_mask, include_triggers, no_body});
}

std::optional<QueryHit> PhysicsWorld::ray_cast(const Vec3& origin, const Vec3& dir,
                                               float max_distance,
                                               const QueryFilter& filter) const {
    float len = glm::length(dir);
    if (len <= 0.0f || max_distance <= 0.0f) return std::nullopt;
    // Dividing by the length makes the ray exactly max_distance long: dir (0,0,2) with
    // max_distance 10 ends 10 units along z. A hit fraction of 0.25 is then a distance of 2.5.
    btVector3 from = to_bt(origin), to = to_bt(origin + dir / len * max_distance);
    RayCallback cb(from, to, filter);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return QueryHit{body_of(cb.m_collisionObject)->id, to_vec3(cb.m_hitPointWorld),
                    glm::normalize(to_vec3(cb.m_hitNormalWorld)),
                    cb.m_closestHitFraction * max_distance};
}

std::vector<BodyId> PhysicsWorld::sphere_overlap(const Vec3& center, float radius,
                                                 uint32_t layer_mask, bool include_triggers) const {
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe lives on the stack and is never added to the world, so it cannot appear in its own
    // results or disturb the simulation.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    OverlapCallback cb(QueryFilter{layer_mask, include_triggers, no_body}, &probe);
    impl_->world.contactTest(&probe, cb);
    std::vector<BodyId> ids;
    ids.reserve(cb.found.size());
    for (auto& [id, p] : cb.found) ids.push_back(id);
    return ids;
}

std::optional<QueryHit> PhysicsWorld::capsule_cast(const Vec3& center, float radius, float height,
                                                   const Vec3& dir, float max_distance,
                                                   const QueryFilter& filter) const {
    float len = glm::length(dir);
    if (len <= 0.0f || max_distance <= 0.0f) return std::nullopt;
    // Bullet's capsule height covers only the cylinder between the caps. A full height of 2.0 with
    // radius 0.5 gives 1.0; a height below twice the radius is clamped to 0, which leaves a
    // sphere.
    btCapsuleShape capsule(radius, std::max(height - 2.0f * radius, 0.0f));
    btTransform from(btQuaternion::getIdentity(), to_bt(center));
    btTransform to(btQuaternion::getIdentity(), to_bt(center + dir / len * max_distance));
    SweepCallback cb(from.getOrigin(), to.getOrigin(), filter);
    impl_->world.convexSweepTest(&capsule, from, to, cb, 0.0f);
    if (!cb.hasHit()) return std::nullopt;
    return QueryHit{body_of(cb.m_hitCollisionObject)->id, to_vec3(cb.m_hitPointWorld),
                    glm::normalize(to_vec3(cb.m_hitNormalWorld)),
                    cb.m_closestHitFraction * max_distance};
}

std::vector<Penetration> PhysicsWorld::capsule_penetrations(const Vec3& center, float radius,
                                                            float height,
                                                            const QueryFilter& filter) const {
    btCapsuleShape capsule(radius, std::max(height - 2.0f * radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&capsule);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    OverlapCallback cb(filter, &probe);
    impl_->world.contactTest(&probe, cb);
    std::vector<Penetration> out;
    out.reserve(cb.found.size());
    for (auto& [id, p] : cb.found) out.push_back(p);
    return out;
}

}  // namespace kv
