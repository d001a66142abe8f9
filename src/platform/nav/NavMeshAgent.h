#pragma once
// NavMeshAgent: walks its object over the baked navigation mesh toward a destination. The agent
// moves its own transform (frame step 5), keeps it on the mesh and turns it toward where it
// goes. A position that game code sets on the object is taken over as a warp at the next update
// (or at once by SetDestination): the agent stands where it was put, drops its path and never
// walks back. Agents avoid each other (crowd local avoidance). Disabling the component takes the
// agent off the mesh and drops its path; enabling it puts it back where its object stands.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

class NavSystem;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;  // scene-set: top speed, units per second
    float angular_speed = 120.0f;  // scene-set: degrees per second
    float acceleration = 8.0f;  // scene-set
    float stopping_distance = 0.0f;  // scene-set
    float radius = 0.5f;  // scene-set
    float height = 2.0f;  // scene-set
    float base_offset = 0.0f;  // scene-set: height of the object's origin above the mesh

    ~NavMeshAgent() override;
    static void describe(TypeInfo<NavMeshAgent>& t);

    /// Plans a path to the nearest mesh point of `target`; false when none can be found.
    bool SetDestination(const Vec3& target);
    /// The destination last set (the position when there is none).
    Vec3 destination() const;
    /// Drops the path; the agent halts where it stands.
    void reset_path();
    /// True while the agent holds a path (even when stopped).
    bool has_path() const;
    /// The next corner of the path (the position when there is none).
    Vec3 steering_target() const;
    /// Distance left along the whole path (infinity while no path is known).
    float remaining_distance() const;
    bool is_stopped() const { return stopped_; }
    /// A stopped agent keeps its path but does not move.
    void set_is_stopped(bool stopped);
    /// Puts the agent and its object at `position` (snapped to the mesh); the path is dropped.
    bool Warp(const Vec3& position);
    /// Current velocity.
    Vec3 velocity() const;
    /// True when the agent stands on the mesh.
    bool is_on_nav_mesh() const;

protected:
    void on_activation_changed(bool active) override;

private:
    friend class NavSystem;
    int crowd_id_ = -1;  // id in the system's crowd; -1 while off the mesh
    uint64_t pose_version_ = 0;  // the transform's version after the agent's own last write
    Vec3 written_position_{0.0f};
    Quat written_rotation_{1, 0, 0, 0};
    bool stopped_ = false;
    // While the scene's mesh bakes: where the agent was put on it and what game code did since,
    // replayed when the mesh arrives (see NavSystem).
    uint64_t waiting_order_ = 0;  // placement order; 0 while not waiting
    Vec3 waiting_feet_{0.0f};
    float waiting_yaw_ = 0.0f;
    bool waiting_moved_ = false;  // game code moved the object: the agent then stands there
    Vec3 waiting_move_{0.0f};
};

}  // namespace kv
