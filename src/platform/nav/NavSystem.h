#pragma once
// NavSystem: the navigation of the loaded scene. When a scene with agents needs it (the first
// navigation step, or an agent call before that) it bakes a mesh from the scene's static,
// solid box and mesh colliders (no Rigidbody on the object or a parent, not triggers) and puts
// every active agent on it. Each frame (step 5) it takes over poses that game code set on agent
// objects, moves the crowd and writes the walking agents' poses to their transforms. The mesh
// and crowd are dropped when the last agent goes, and rebaked when the scene changes.
// Main thread only; no clock and no threads, so runs stay deterministic.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

class World;
class Registry;
class NavMeshAgent;

class NavSystem {
public:
    /// The current world's navigation.
    static NavSystem& current();

    /// Frame step 5: take over game-set poses, move the agents, write their poses back.
    void update(float dt);
    /// Bakes the current scene's mesh if it has none yet; false when there is none.
    bool ensure_mesh();
    /// Uses `mesh` for the current scene instead of a bake (a mesh made ahead of time); the
    /// scene's active agents are put on it.
    void set_mesh(const NavMesh& mesh);
    /// The mesh of the current scene (empty before the bake or when it failed).
    const NavMesh& mesh() const { return mesh_; }
    /// The crowd on that mesh, or null.
    NavCrowd* crowd() { return crowd_.get(); }
    /// Drops the mesh and the crowd; the next need bakes again.
    void reset();

    /// The walkable geometry of the loaded scene: every active, enabled, solid box and mesh
    /// collider that no Rigidbody moves.
    static NavGeometry scene_geometry(const World& world);
    /// Bakes the loaded scene's geometry for its widest and tallest agents (what a scene with
    /// agents gets on its first need).
    static Result<NavMesh> bake_scene(const World& world);
    /// Bake settings for agents no wider and taller than the given ones.
    static NavBakeSettings settings_for(float agent_radius, float agent_height);

    // Called by the agents.
    void agent_activated(NavMeshAgent& a);
    void agent_deactivated(NavMeshAgent& a);
    void agent_gone(NavMeshAgent& a);
    /// Makes sure the agent stands on the mesh (baking first if needed); false if it cannot.
    bool prepare(NavMeshAgent& a);
    /// Takes over a pose that game code set on the agent's object since the agent's last write.
    void take_over_pose(NavMeshAgent& a);
    /// Writes the agent's crowd pose to its transform.
    void write_pose(NavMeshAgent& a);

private:
    bool scene_matches() const;
    /// Starts over for the current scene: forgets the old mesh and crowd.
    void begin_scene();
    void install(const NavMesh& mesh);
    void place(NavMeshAgent& a);
    NavAgentParams params_of(const NavMeshAgent& a) const;

    std::vector<NavMeshAgent*> agents_;  // live agents, in the order they first woke
    NavMesh mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    const World* world_ = nullptr;  // what the mesh was baked for
    int scene_ = 0;
    bool baked_ = false;  // tried for world_/scene_ (failed bakes are not retried every frame)
};

/// Registers the navigation module's component types (NavMeshAgent).
void register_nav_types(Registry& r);
