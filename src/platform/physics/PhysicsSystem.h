#pragma once
// PhysicsSystem: keeps one PhysicsWorld in step with the collider, rigid-body and character
// components of one World, and hands contacts to behaviours.
//
// Each fixed step: step() pushes poses that game code set into Bullet (static and kinematic
// bodies follow, dynamic ones are teleported), advances the world and writes the poses of
// dynamic bodies back to their transforms; then dispatch_events() calls the trigger and
// collision hooks of both objects of every pair, in the order of the pair's body ids.
//
// Components reach the system of the current world through current(). Bodies are made when a
// collider becomes active (built lazily, at the next step or query, so that fields set just
// after add_component count) and removed when it is disabled, deactivated or destroyed; the pair
// then reports exit, to the side whose partner still exists. Main thread only.
//
// The system watches the transforms of its colliders, so a step or query pushes only the bodies
// whose pose or layer changed since the last one, in body-id order (the order Bullet saw when
// every body was looked at). A change of which rigid body a collider belongs to, or a body built
// that others ride with, still looks at every body once.
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/physics/CharacterMotor.h"
#include "platform/physics/PhysicsWorld.h"

namespace kv {

class World;
class Registry;
class Collider;
class Rigidbody;
class CharacterController;

/// Registers the collider, rigid-body and character-controller component types.
void register_physics_types(Registry& r);

class PhysicsSystem {
public:
    /// Makes the physics of `world` (gravity and ignored layer pairs from the "physics"
    /// settings) and takes in the colliders already active in it.
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    /// The system of the current World, or null when none runs (physics is then inert).
    static PhysicsSystem* current();

    /// One fixed step: poses in, simulate, dynamic poses out.
    void step(float dt);
    /// Calls on_trigger_* / on_collision_* for the contact events of the last step.
    void dispatch_events();
    /// Builds pending bodies and pushes poses set by game code (queries call it too).
    void sync();

    /// The live collider of a body id, or null (unknown, or destroyed).
    Collider* collider(BodyId id) const;
    PhysicsWorld& world() { return world_; }
    const PhysicsWorld& world() const { return world_; }
    /// Bodies in the world (controllers included), for tests.
    int body_count() const { return world_.body_count(); }
    /// How many times a body was looked at to push its pose, layer or kind since the system
    /// began, for tests and benchmarks: a body nobody changed is not looked at.
    uint64_t bodies_synced() const { return synced_; }
    /// How many syncs looked at every body (an attachment changed), for tests and benchmarks.
    uint64_t full_syncs() const { return full_syncs_; }

    /// Whether layers a and b touch in the current world; kept for its later systems too.
    static void set_layers_collide(int a, int b, bool collide);

    // Called by the components.
    void collider_activation(Collider& c, bool active);
    void collider_gone(BodyId id);
    void collider_changed(Collider& c);
    void rigidbody_changed();
    void rigidbody_kind_changed(Rigidbody& rb);
    /// The simulated body of a rigid body, or no_body.
    BodyId body_of(const Rigidbody& rb);
    uint32_t move_controller(CharacterController& cc, const Vec3& delta);

private:
    struct Entry;
    struct Watch;
    Entry* entry(BodyId id) const;
    void watch(Entry& e);
    void unwatch(Entry& e);
    void erase_entry(std::vector<std::unique_ptr<Entry>>::iterator it);
    void sync_all();
    void apply_mass(Entry& e);
    const std::vector<Entry*>& dynamic_entries();
    void build(Entry& e);
    void unbuild(Entry& e);
    void sync_entry(Entry& e);
    void refresh_attachment(Entry& e);
    BodyKind kind_for(const Entry& e) const;
    void apply_kind(Entry& e);
    void ride_with_body(Entry& e);
    void write_back();
    void dispatch_hits(CharacterController& cc, const std::vector<ControllerHit>& hits);
    void deliver(const Contact& ev, const Ref<Collider>& self, const Ref<Collider>& other,
                 bool flip);

    World& owner_;  // outlives its physics, as it outlives the frame loop that holds it
    PhysicsWorld world_;
    // Active colliders sorted by body id. An entry is dropped in the same call that deactivates
    // its collider (World runs it on destroy too) or in the collider's destructor, so the raw
    // collider and transform pointers it keeps never outlive their objects.
    std::vector<std::unique_ptr<Entry>> entries_;
    // Colliders of bodies removed since the last step (leaving_) and of those whose exits the
    // last step reported (resolving_), so that those events still name a live collider.
    std::map<BodyId, Ref<Collider>> leaving_;
    std::map<BodyId, Ref<Collider>> resolving_;
    bool attachments_dirty_ = false;
    std::unordered_set<uint64_t> warned_;  // rigid bodies already reported as shapeless
    // The watch on each transform with entries: a moved transform or a layer change marks them.
    std::unordered_map<const Transform*, std::unique_ptr<Watch>> watches_;
    const Entry* writing_ = nullptr;  // the body whose pose the system itself is writing
    std::vector<BodyId> pending_;  // entries to build (made or changed since the last sync)
    std::vector<BodyId> dirty_;  // entries whose transform or layer changed since the last sync
    std::vector<Entry*> dynamic_;  // the simulated dynamic bodies, in id order
    bool dynamic_stale_ = true;  // an entry was added, removed, or changed kind: remake dynamic_
    uint64_t synced_ = 0;
    uint64_t full_syncs_ = 0;
};

}  // namespace kv
