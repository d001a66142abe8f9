#pragma once
// NavSystem: the navigation of the loaded scene. The first navigation step of a scene with agents
// reads the walkable geometry from the scene's static, solid box and mesh colliders (no Rigidbody
// on the object or a parent, not triggers) and bakes it on a worker thread, so no frame waits for
// the bake. The first call that needs the mesh or the crowd (an agent's path, its state, the
// mesh itself) takes the baked mesh, waiting for the bake if it is still running, and puts every
// active agent on it. Until then the agents stand, as they would on the mesh without a path, so
// the outcome is the same whenever the bake ends. Each frame (step 5) the system takes over poses
// that game code set on agent objects, moves the crowd and writes the walking agents' poses to
// their transforms. The mesh and crowd are dropped when the last agent goes, and rebaked when the
// scene changes. The crowd holds as many agents as the scene's NavCrowdSettings allows.
// A scene whose geometry and settings are bit for bit those of the last successful bake (the same
// course raced again) takes that mesh instead of baking it anew: the bake is deterministic.
// With a bake cache (the engine keeps one in the data folder) a layout baked on an earlier run
// reads its tiles from there; a kept file that is not used for a fault gets one line, told when
// the mesh is taken, so the line comes at the same frame whenever the worker ends.
// Main thread only (the worker sees nothing but its own copy of the geometry); no clock.
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavBakeCache.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/NavMesh.h"

namespace kv {

class World;
class Registry;
class NavMeshAgent;

class NavSystem {
public:
    /// The current world's navigation.
    static NavSystem& current();

    /// Frame step 5: take over game-set poses, move the agents, write their poses back. In a
    /// scene with agents and no mesh yet it starts the bake instead.
    void update(float dt);
    /// Starts baking the current scene's mesh on a worker thread, unless it has a mesh or a bake
    /// under way, or no agents; the geometry is read now, on the calling thread.
    void start_bake();
    /// Makes sure the current scene has its mesh: takes a finished bake (waiting for one under
    /// way) or bakes now; false when there is none.
    bool ensure_mesh();
    /// Uses `mesh` for the current scene instead of a bake (a mesh made ahead of time); the
    /// scene's active agents are put on it.
    void set_mesh(const NavMesh& mesh);
    /// The mesh of the current scene (empty before the bake is started or when it failed); a
    /// bake under way is waited for.
    const NavMesh& mesh();
    /// The crowd on that mesh, or null; a bake under way is waited for.
    NavCrowd* crowd();
    /// The crowd if its mesh is in, without waiting for a bake: no agent has a path before it is,
    /// so what an agent reads of its path is the same either way.
    NavCrowd* ready_crowd() { return crowd_.get(); }
    /// True while a bake runs (or has ended) on the worker and nothing has needed its mesh yet.
    bool baking() const { return baking_.valid(); }
    /// Drops the mesh and the crowd; the next need bakes again.
    void reset();
    /// How many bakes this system has started (a scene that took the last mesh counts none).
    int bakes() const { return bakes_; }
    /// Keeps baked tiles in `folder` and reads them from there (empty: no cache).
    void set_bake_cache(const std::string& folder);
    /// True when the mesh in use was read from the bake cache.
    bool mesh_from_cache() const { return mesh_from_cache_; }

    /// The walkable geometry of the loaded scene: every active, enabled, solid box and mesh
    /// collider that no Rigidbody moves.
    static NavGeometry scene_geometry(const World& world);
    /// The bake settings for the loaded scene's widest and tallest agents.
    static NavBakeSettings scene_settings(const World& world);
    /// Bakes the loaded scene's geometry with its scene_settings (what a scene with agents gets).
    static Result<NavMesh> bake_scene(const World& world);
    /// How many agents the loaded scene's crowd holds: its NavCrowdSettings' max_agents (one
    /// error line and the nearest allowed number when that is out of range), else the default.
    static int agent_limit(const World& world);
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
    /// The one line of a crowd that refuses an agent for want of room.
    void tell_refused(const NavMeshAgent& a);
    /// Takes the result of a bake under way, waiting for it; false when none was under way.
    bool finish_bake();
    void place(NavMeshAgent& a);
    NavAgentParams params_of(const NavMeshAgent& a) const;

    std::vector<NavMeshAgent*> agents_;  // live agents, in the order they first woke
    NavMesh mesh_;
    std::unique_ptr<NavCrowd> crowd_;
    const World* world_ = nullptr;  // what the mesh was baked for
    int scene_ = 0;
    bool baked_ = false;  // tried for world_/scene_ (failed bakes are not retried every frame)
    struct Baked {
        Result<NavMesh> mesh;
        NavBakeReport report;
    };
    std::future<Baked> baking_;  // the bake under way for world_/scene_
    // What the bake under way was given, and the last successful bake's input and mesh.
    struct BakeInput {
        NavGeometry geometry;
        NavBakeSettings settings;
        bool operator==(const BakeInput& o) const;
    };
    BakeInput baking_input_;
    std::optional<BakeInput> last_input_;
    NavMesh last_mesh_;
    std::shared_ptr<const NavBakeCache> cache_;
    bool mesh_from_cache_ = false;
    bool last_from_cache_ = false;
    int bakes_ = 0;
    int agent_limit_ = 0;  // of the current crowd
    uint64_t waiting_count_ = 0;  // agents placed while the mesh bakes, for their order
    bool refusal_told_ = false;  // the current crowd's one line about refused agents
};

/// Registers the navigation module's component types (NavMeshAgent).
void register_nav_types(Registry& r);

}  // namespace kv
