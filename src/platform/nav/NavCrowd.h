#pragma once
// NavCrowd: agents walking one navigation mesh, steering around each other (local avoidance).
// Paths are planned in full when a destination is set, so has_path and remaining_distance are
// right at once. Deterministic: no clock and no threads; agents keep a stable update order.
#include <memory>

#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace kv {

/// What an agent is like and how it moves. Lengths in metres, angles in degrees.
struct NavAgentParams {
    float radius = 0.4f;
    float height = 1.8f;
    float speed = 3.5f;  // top speed, m/s
    float acceleration = 8.0f;  // how fast the velocity may change (speeding up and braking)
    float angular_speed = 120.0f;  // how fast the facing turns toward the velocity, deg/s
    float stopping_distance = 0.0f;  // brakes once the remaining distance is this short
};

class NavCrowd {
public:
    /// A crowd on `mesh` for up to `max_agents` agents, most of them no wider than `max_radius`.
    explicit NavCrowd(const NavMesh& mesh, int max_agents = 16, float max_radius = 1.0f);
    ~NavCrowd();
    NavCrowd(NavCrowd&&) noexcept;
    NavCrowd& operator=(NavCrowd&&) noexcept;

    /// The mesh the agents walk on.
    const NavMesh& mesh() const;
    /// Adds an agent at the mesh point nearest `position`, facing `yaw`; its id, or -1 if no
    /// mesh is near (logged) or the crowd is full (full() says so; the caller tells the player).
    int add_agent(const Vec3& position, const NavAgentParams& params, float yaw = 0.0f);
    /// True when every place is taken by an enabled agent.
    bool full() const;
    /// Removes an agent; its id is never reused.
    void remove_agent(int id);
    /// True while `id` names an agent of this crowd.
    bool contains(int id) const;
    /// Number of agents, enabled or not.
    int agent_count() const;

    /// The agent's parameters.
    const NavAgentParams& params(int id) const;
    /// Changes the agent's parameters; they take effect from the next update.
    void set_params(int id, const NavAgentParams& params);

    /// Plans a path to the mesh point nearest `target`; false (path unchanged) if there is none
    /// or the agent is disabled. An unreachable target gets a path to the nearest reachable point.
    bool set_destination(int id, const Vec3& target);
    /// Drops the agent's path; it slows to a halt.
    void reset_path(int id);
    /// Moves every enabled, unstopped agent by `dt` seconds.
    void update(float dt);

    /// Where the agent stands, on the mesh.
    Vec3 position(int id) const;
    /// The agent's velocity after the last update.
    Vec3 velocity(int id) const;
    /// Facing about +y in degrees, 0 looking along +z; turns toward the velocity.
    float yaw(int id) const;
    /// Takes over a facing set from outside.
    void set_yaw(int id, float yaw);
    /// The requested destination (the last one set).
    Vec3 destination(int id) const;
    /// True from a successful set_destination until reset_path, disable or a failed replan.
    bool has_path(int id) const;
    /// True when the path ends short of the destination because the destination is unreachable.
    bool path_partial(int id) const;
    /// The next corner of the path, or the position when there is no path.
    Vec3 steering_target(int id) const;
    /// Length of the rest of the path, corner to corner, from the agent to its end; 0 with none.
    float remaining_distance(int id) const;

    /// True while the agent is held in place (it keeps its path and blocks others).
    bool is_stopped(int id) const;
    /// Holds the agent in place at once, or releases it.
    void set_stopped(int id, bool stopped);
    /// True while the agent takes part in the crowd.
    bool enabled(int id) const;
    /// Disabling takes the agent out of the crowd and drops its path; enabling puts it back.
    void set_enabled(int id, bool enabled);
    /// Teleports the agent to the mesh point nearest `position`, replanning to its destination;
    /// false if no mesh is near.
    bool warp(int id, const Vec3& position);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
