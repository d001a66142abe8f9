#pragma once
// PhysicsWorld: the rigid-body world (Bullet behind a pimpl). Bodies are named by caller-chosen
// ids. One step() per fixed step; the contact events it leaves are sorted by (id_a, id_b) so a
// run with the same inputs always reports the same events in the same order.
#include <memory>
#include <optional>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace kv {

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// World gravity (default 0, -9.81, 0).
    void set_gravity(const Vec3& g);
    Vec3 gravity() const;

    /// Adds a body; false (with one error line) on a used id, a bad layer or a broken shape.
    bool add_body(BodyId id, const BodyDesc& desc);
    /// Removes a body; its pairs report exit after the next step.
    void remove_body(BodyId id);
    bool has_body(BodyId id) const;
    /// Number of bodies, enabled or not.
    int body_count() const;
    /// Rebuilds a body's shape (size or scale changed), keeping pose and velocity.
    bool set_shape(BodyId id, const ShapeDesc& shape);

    /// Teleports a body. Static and kinematic bodies follow; a dynamic body keeps its velocity.
    void set_pose(BodyId id, const Vec3& position, const Quat& rotation);
    /// The body's pose (the body origin, not the shape center).
    Pose pose(BodyId id) const;

    /// Linear velocity of a dynamic body (zero for the other kinds).
    void set_linear_velocity(BodyId id, const Vec3& v);
    Vec3 linear_velocity(BodyId id) const;
    void set_angular_velocity(BodyId id, const Vec3& w);
    Vec3 angular_velocity(BodyId id) const;
    /// Adds a force on a dynamic body's center for the next step.
    void add_force(BodyId id, const Vec3& force);
    /// Changes a dynamic body's velocity at once by impulse / mass.
    void apply_impulse(BodyId id, const Vec3& impulse);

    /// Switches a body between dynamic and kinematic (the velocity restarts at zero).
    void set_kinematic(BodyId id, bool kinematic);
    /// Changes how a body moves (a rigid body added or removed at run time).
    void set_kind(BodyId id, BodyKind kind);
    BodyKind kind(BodyId id) const;
    bool is_trigger(BodyId id) const;
    /// Mass of a dynamic body.
    void set_mass(BodyId id, float mass);
    void set_use_gravity(BodyId id, bool on);

    /// A disabled body has no contacts and is invisible to queries; its pairs report exit.
    void set_enabled(BodyId id, bool on);
    bool is_enabled(BodyId id) const;
    /// Whether two bodies never touch each other (parts of one rigid body). Idempotent; the
    /// setting goes with either body's removal.
    void set_pair_ignored(BodyId a, BodyId b, bool ignored);

    /// Moves a body to another layer (0..31).
    void set_layer(BodyId id, int layer);
    int layer(BodyId id) const;
    /// Whether bodies on layers a and b touch each other (default: every pair does).
    void set_layers_collide(int a, int b, bool collide);
    bool layers_collide(int a, int b) const;
    /// Mask of the layers that touch `layer`.
    uint32_t collision_mask(int layer) const;

    /// Advances the world by one fixed step of dt seconds and collects the contact events.
    void step(float dt);
    /// Events of the last step; valid until the next step (do not store).
    const std::vector<Contact>& contacts() const;

    /// Nearest hit along a ray within max_distance (dir need not be unit length).
    std::optional<QueryHit> ray_cast(const Vec3& origin, const Vec3& dir, float max_distance,
                                     uint32_t layer_mask = all_layers,
                                     bool include_triggers = false) const;
    /// Nearest hit along a ray among the bodies the filter accepts.
    std::optional<QueryHit> ray_cast(const Vec3& origin, const Vec3& dir, float max_distance,
                                     const QueryFilter& filter) const;
    /// Ids of the bodies overlapping a sphere, ascending.
    std::vector<BodyId> sphere_overlap(const Vec3& center, float radius,
                                       uint32_t layer_mask = all_layers,
                                       bool include_triggers = false) const;
    /// Sweeps an upright capsule (full height) from `center` along dir; reports only surfaces
    /// the capsule moves into, not ones it is leaving.
    std::optional<QueryHit> capsule_cast(const Vec3& center, float radius, float height,
                                         const Vec3& dir, float max_distance,
                                         const QueryFilter& filter) const;
    /// Bodies an upright capsule at `center` overlaps, with how to push it out of each.
    std::vector<Penetration> capsule_penetrations(const Vec3& center, float radius, float height,
                                                  const QueryFilter& filter) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
