/*
 * Builds the navigation mesh of the current scene from its colliders and walks the agents over it
 * in a crowd. start_bake hands a copy of the geometry and settings to a worker thread, finish_bake
 * collects the result, and install makes the crowd from it. Agents placed between those steps are
 * noted with a waiting order and join the crowd in that order. After that, update takes over poses
 * set by game code, steps the crowd and writes the walkers' poses back. world_, scene_ and baked_
 * say which scene this state belongs to, and reset clears them together with the crowd.
 */
#include "platform/nav/NavSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/geometry/Mesh.h"
#include "platform/nav/NavCrowdSettings.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"

namespace kv {

namespace {

constexpr float k_moved = 1e-4f;  // a game-set position closer than this to ours is no move

// Heading in degrees of the rotated +Z axis, seen from above: a forward of (1, 0, 0) gives 90. A
// forward that points almost straight up or down has no heading and gives 0.
float yaw_of(const Quat& q) {
    const Vec3 f = q * Vec3(0, 0, 1);
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0.0f;
    return glm::degrees(std::atan2(f.x, f.z));
}

// Turns a heading back into a rotation about Y alone, so pitch and roll are lost on the way
// through yaw_of and back.
Quat rotation_of(float yaw) {
    return glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0));
}

// Compares bytes, not values: 0.0 and -0.0 differ, while identical NaNs match. The empty test
// keeps a possibly null data() out of memcmp.
template <class T>
bool same_bits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

// Decides whether the last mesh can serve again. A needless mismatch costs just another bake,
// whereas a false match would put agents on the wrong mesh.
bool NavSystem::BakeInput::operator==(const BakeInput& o) const {
    return same_bits(geometry.vertices(), o.geometry.vertices()) &&
           same_bits(geometry.indices(), o.geometry.indices()) &&
           same_bits(geometry.walkable(), o.geometry.walkable()) && settings == o.settings;
}

NavSystem& NavSystem::current() {
    return World::current().system_state<NavSystem>();
}

NavGeometry NavSystem::scene_geometry(const World& world) {
    NavGeometry g;
    world.for_each_loaded_object([&](GameObject* go) {
        if (!go->active_in_hierarchy()) return;
        for (const Collider* c : go->get_components<Collider>()) {
            // Colliders attached to a rigidbody stay out: the mesh is not baked again while the
            // scene stays, so a body that moved would leave its old shape in it.
            if (!c->enabled() || c->is_trigger || c->attached_rigidbody()) continue;
            const Mat4 world_of = go->transform()->local_to_world();
            if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
                // The center is in the collider's local space, so it is applied inside world_of
                // and gets the object's rotation and scale. A size of (2, 1, -4) becomes half
                // extents of (1, 0.5, 2).
                g.add_box(glm::translate(world_of, box->center), glm::abs(box->size) * 0.5f);
            } else if (const auto* m = dynamic_cast<const MeshCollider*>(c); m && m->mesh) {
                const std::vector<int> indices(m->mesh->indices.begin(), m->mesh->indices.end());
                // An index count that does not divide by three leaves the whole mesh out, not just
                // the last incomplete triangle.
                if (indices.size() % 3 == 0) g.add_triangles(m->mesh->positions, indices, world_of);
            }
        }
    });
    return g;
}

NavBakeSettings NavSystem::scene_settings(const World& world) {
    // One mesh serves every agent, so the largest radius and the largest height win, even if they
    // come from different agents. With none found both stay 0 and settings_for raises the height
    // to its minimum.
    float radius = 0, height = 0;
    world.for_each_loaded_object([&](GameObject* go) {
        if (!go->active_in_hierarchy()) return;
        for (const NavMeshAgent* a : go->get_components<NavMeshAgent>()) {
            radius = std::max(radius, a->radius);
            height = std::max(height, a->height);
        }
    });
    return settings_for(radius, height);
}

Result<NavMesh> NavSystem::bake_scene(const World& world) {
    return NavMesh::bake(scene_geometry(world), scene_settings(world));
}

int NavSystem::agent_limit(const World& world) {
    const NavCrowdSettings* settings = nullptr;
    world.for_each_loaded_object([&](GameObject* go) {
        // The walk cannot be ended early, so once enabled settings are found the remaining objects
        // are passed over.
        if (settings || !go->active_in_hierarchy()) return;
        if (auto* s = go->get_component<NavCrowdSettings>(); s && s->enabled()) settings = s;
    });
    if (!settings) return NavCrowdSettings::default_agents;
    const int asked = settings->max_agents;
    // A request for 0 gives a crowd of 1 and an error line; a request within the range passes
    // silently.
    const int limit = glm::clamp(asked, 1, NavCrowdSettings::most_agents);
    if (limit != asked)
        Log::errorf(
            "navigation: scene '{}' asks for {} agents (NavCrowdSettings.max_agents on '{}'); "
            "its crowd holds {}, as {} to {} are allowed",
            world.active_scene_name(), asked, settings->game_object()->name(), limit, 1,
            NavCrowdSettings::most_agents);
    return limit;
}

NavBakeSettings NavSystem::settings_for(float agent_radius, float agent_height) {
    NavBakeSettings s;
    // Coarser than the mesh defaults: a whole course bakes within its 100 ms budget, and racers
    // half a metre wide need no finer walls than 0.3 m.
    s.cell_size = 0.3f;
    s.cell_height = 0.15f;
    // At 0.3 m per cell a tile is 80 cells wide. Settings counted in cells keep their defaults and
    // so grow in metres: the smallest region of 8 cells is 2.4 m across here, not 1.6 m.
    s.tile_size = 24.0f;
    s.agent_radius = glm::clamp(agent_radius, 0.0f, 2.0f);
    s.agent_height = glm::clamp(agent_height, 0.2f, 4.0f);
    return s;
}

// baked_ is set as soon as a scene is begun, so this is also true while its bake runs and after it
// failed. A failed bake is therefore not tried again at every update.
bool NavSystem::scene_matches() const {
    if (!World::has_current()) return false;
    const World& w = World::current();
    return baked_ && world_ == &w && scene_ == w.active_scene();
}

void NavSystem::begin_scene() {
    // Must come first: it waits for a worker still baking and clears the three fields set below.
    reset();
    const World& w = World::current();
    world_ = &w;
    scene_ = w.active_scene();
    baked_ = true;
}

// Expects baking_ to be collected or cleared already, since place would otherwise note agents as
// waiting instead of adding them to the new crowd.
void NavSystem::install(const NavMesh& mesh) {
    float radius = 0.1f;
    for (const NavMeshAgent* a : agents_) radius = std::max(radius, a->radius);
    mesh_ = mesh;
    agent_limit_ = agent_limit(World::current());
    refusal_told_ = false;
    crowd_ = std::make_unique<NavCrowd>(mesh_, agent_limit_, radius);
    // Agents that waited for the bake join as they would have, had the mesh been there when they
    // were placed: in placement order, then moved as game code moved them meanwhile.
    std::vector<NavMeshAgent*> waited;
    for (NavMeshAgent* a : agents_)
        if (a->waiting_order_ != 0) waited.push_back(a);
    std::sort(waited.begin(), waited.end(), [](const NavMeshAgent* x, const NavMeshAgent* y) {
        return x->waiting_order_ < y->waiting_order_;
    });
    for (NavMeshAgent* a : waited) {
        // Cleared before the agent is added, so a refused one does not go on counting as waiting.
        a->waiting_order_ = 0;
        a->crowd_id_ = crowd_->add_agent(a->waiting_feet_, params_of(*a), a->waiting_yaw_);
        if (a->crowd_id_ < 0) {
            tell_refused(*a);
            continue;
        }
        // Every navigation step holds an agent without a path in place.
        crowd_->set_stopped(a->crowd_id_, true);
        if (!a->waiting_moved_) continue;
        crowd_->warp(a->crowd_id_, a->waiting_move_);
        crowd_->reset_path(a->crowd_id_);
    }
    // Covers agents that never waited, as when set_mesh brings a finished mesh. Those that did
    // wait are skipped, so a refused agent is not tried twice.
    for (NavMeshAgent* a : agents_)
        if (a->is_active_and_enabled() &&
            std::find(waited.begin(), waited.end(), a) == waited.end())
            place(*a);
}

void NavSystem::tell_refused(const NavMeshAgent& a) {
    // Reports a full crowd once per installed mesh; a refusal for another reason is not logged
    // here.
    if (!crowd_->full() || refusal_told_) return;
    refusal_told_ = true;
    Log::errorf(
        "navigation: the crowd of scene '{}' is full ({} of NavCrowdSettings.max_agents); the "
        "agent of '{}' and any more stay off the mesh",
        World::current().active_scene_name(), agent_limit_, a.game_object()->name());
}

// Beginning the scene marks it as baked, so no later update bakes over the given mesh. An empty
// mesh leaves the scene without a crowd.
void NavSystem::set_mesh(const NavMesh& mesh) {
    if (!World::has_current()) return;
    begin_scene();
    if (!mesh.empty()) install(mesh);
}

void NavSystem::set_bake_cache(const std::string& folder) {
    // A running bake holds its own share of the old cache, so the folder can change meanwhile.
    cache_ = folder.empty() ? nullptr : std::make_shared<const NavBakeCache>(folder);
}

void NavSystem::start_bake() {
    if (scene_matches()) return;
    if (!World::has_current() || agents_.empty()) {
        reset();
        return;
    }
    begin_scene();
    const World& w = World::current();
    // The worker gets its own copy of what it needs; the bake is deterministic, so the mesh is the
    // one a bake on this thread would make.
    baking_input_ = BakeInput{scene_geometry(w), scene_settings(w)};
    // Same input as the last successful bake, for instance after a scene reload: the kept mesh
    // goes into a future that is ready at once, so finish_bake and the waiting agents take the
    // usual route.
    if (last_input_ && *last_input_ == baking_input_) {
        std::promise<Baked> done;
        done.set_value(Baked{last_mesh_, NavBakeReport{last_from_cache_, {}}});
        baking_ = done.get_future();
    } else {
        ++bakes_;
        // The worker captures copies and touches no member, so the scene and this system can
        // change while it runs.
        baking_ = std::async(std::launch::async, [input = baking_input_, cache = cache_] {
            Baked b{Error{}, {}};
            b.mesh = cache ? NavMesh::bake(input.geometry, input.settings, *cache, &b.report)
                           : NavMesh::bake(input.geometry, input.settings);
            return b;
        });
    }
    // baking_ is valid by now, so place notes these agents as waiting.
    for (NavMeshAgent* a : agents_)
        if (a->is_active_and_enabled()) place(*a);
}

// True means that a bake was collected, not that it succeeded; callers look at crowd_ for that.
bool NavSystem::finish_bake() {
    if (!baking_.valid()) return false;
    // Blocks until the worker is done and leaves the future invalid, which place reads as no
    // longer waiting.
    Baked done = baking_.get();
    if (!done.report.problem.empty()) Log::warning(done.report.problem);
    Result<NavMesh>& baked = done.mesh;
    if (!baked.ok()) {
        for (NavMeshAgent* a : agents_) a->waiting_order_ = 0;
        Log::errorf("navigation: scene '{}' gets no mesh: {}", World::current().active_scene_name(),
                    baked.error());
        return true;
    }
    // Replaced on success alone, so after a failed bake the last good input and mesh still belong
    // together.
    last_input_ = std::move(baking_input_);
    last_mesh_ = baked.value();
    last_from_cache_ = mesh_from_cache_ = done.report.from_cache;
    install(last_mesh_);
    return true;
}

bool NavSystem::ensure_mesh() {
    start_bake();
    // start_bake leaves no matching scene when there is no world or no agent, and then there is
    // nothing to wait for.
    if (scene_matches()) finish_bake();
    return crowd_ != nullptr;
}

const NavMesh& NavSystem::mesh() {
    // A bake begun for a scene that is no longer active is not collected here, so its mesh cannot
    // end up in the new scene.
    if (scene_matches()) finish_bake();
    return mesh_;
}

NavCrowd* NavSystem::crowd() {
    if (scene_matches()) finish_bake();
    return crowd_.get();
}

void NavSystem::reset() {
    if (baking_.valid()) baking_.wait();  // the worker never outlives the scene it bakes for
    baking_ = {};
    // The ids belong to the crowd dropped below and would mean nothing in the next one. agents_,
    // last_input_ and last_mesh_ survive, so the agents can be placed again and the mesh reused.
    for (NavMeshAgent* a : agents_) {
        a->crowd_id_ = -1;
        a->waiting_order_ = 0;
    }
    crowd_.reset();
    mesh_ = NavMesh();
    mesh_from_cache_ = false;
    world_ = nullptr;
    scene_ = 0;
    baked_ = false;
}

NavAgentParams NavSystem::params_of(const NavMeshAgent& a) const {
    NavAgentParams p;
    p.radius = a.radius;
    p.height = a.height;
    p.speed = a.speed;
    p.acceleration = a.acceleration;
    p.angular_speed = a.angular_speed;
    p.stopping_distance = a.stopping_distance;
    return p;
}

void NavSystem::place(NavMeshAgent& a) {
    const bool waiting = baking_.valid();
    // Does nothing for an agent already noted or already in the crowd, so callers may repeat the
    // call freely.
    if (waiting ? a.waiting_order_ != 0 : !crowd_ || a.crowd_id_ >= 0) return;
    Transform* t = a.transform();
    const Vec3 feet = t->position() - Vec3(0, a.base_offset, 0);
    if (waiting) {
        a.waiting_order_ = ++waiting_count_;
        a.waiting_feet_ = feet;
        a.waiting_yaw_ = yaw_of(t->rotation());
        a.waiting_moved_ = false;
    } else {
        a.crowd_id_ = crowd_->add_agent(feet, params_of(a), yaw_of(t->rotation()));
        if (a.crowd_id_ < 0) tell_refused(a);
    }
    // The baseline for take_over_pose: a later change of the version means that something else
    // wrote the transform.
    a.pose_version_ = t->pose_version();
    a.written_position_ = t->position();
    a.written_rotation_ = t->rotation();
}

void NavSystem::agent_activated(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    // Without a matching scene the agent is just listed, and the next start_bake places it.
    if (scene_matches()) place(a);
}

void NavSystem::agent_deactivated(NavMeshAgent& a) {
    if (crowd_ && a.crowd_id_ >= 0) crowd_->remove_agent(a.crowd_id_);
    a.crowd_id_ = -1;
    a.waiting_order_ = 0;
}

void NavSystem::agent_gone(NavMeshAgent& a) {
    agent_deactivated(a);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
    // The mesh goes with the last agent, but last_mesh_ stays for a scene with the same input.
    if (agents_.empty()) reset();
}

bool NavSystem::prepare(NavMeshAgent& a) {
    if (!a.is_active_and_enabled()) return false;
    // Listed before ensure_mesh, because start_bake refuses to bake for an empty list.
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    if (!ensure_mesh()) return false;
    place(a);
    return a.crowd_id_ >= 0;
}

// Position and turn are tested separately, so game code that merely turns the object does not cost
// the agent its path.
void NavSystem::take_over_pose(NavMeshAgent& a) {
    const bool waiting = a.waiting_order_ != 0;
    if (!waiting && (!crowd_ || a.crowd_id_ < 0)) return;
    Transform* t = a.transform();
    if (t->pose_version() == a.pose_version_) return;
    const Vec3 p = t->position();
    const Quat q = t->rotation();
    if (waiting) {
        // Noted now, done when the mesh arrives: the same steps as below.
        if (glm::length(p - a.written_position_) > k_moved) {
            a.waiting_moved_ = true;
            a.waiting_move_ = p - Vec3(0, a.base_offset, 0);
        }
        // The absolute value treats q and -q as the same rotation, which they are. The dot product
        // is the cosine of half the angle between them, so turns below about 0.16 degrees are
        // ignored.
        if (std::abs(glm::dot(q, a.written_rotation_)) < 1.0f - 1e-6f) a.waiting_yaw_ = yaw_of(q);
    } else if (glm::length(p - a.written_position_) > k_moved) {
        // Game code put the object somewhere: stand there, and do not walk back.
        crowd_->warp(a.crowd_id_, p - Vec3(0, a.base_offset, 0));
        crowd_->reset_path(a.crowd_id_);
    }
    if (!waiting && std::abs(glm::dot(q, a.written_rotation_)) < 1.0f - 1e-6f)
        crowd_->set_yaw(a.crowd_id_, yaw_of(q));
    a.pose_version_ = t->pose_version();
    a.written_position_ = p;
    a.written_rotation_ = q;
}

// Needs a crowd and a valid id. The transform is left untouched when neither part changed, and a
// change of both goes through a single call.
void NavSystem::write_pose(NavMeshAgent& a) {
    Transform* t = a.transform();
    const Vec3 p = crowd_->position(a.crowd_id_) + Vec3(0, a.base_offset, 0);
    const Quat q = rotation_of(crowd_->yaw(a.crowd_id_));
    const bool moved = p != a.written_position_, turned = q != a.written_rotation_;
    if (moved && turned)
        t->set_pose(p, q);
    else if (moved)
        t->set_position(p);
    else if (turned)
        t->set_rotation(q);
    // Read back from the transform rather than taken from p and q, so the next comparison starts
    // from what it really reports.
    a.pose_version_ = t->pose_version();
    a.written_position_ = t->position();
    a.written_rotation_ = t->rotation();
}

void NavSystem::update(float dt) {
    if (agents_.empty()) return;
    start_bake();
    // Agents may wake or go during the loop's calls; walk a copy.
    const std::vector<NavMeshAgent*> agents = agents_;
    if (!crowd_) {
        // Baking (or no mesh): nobody walks yet, but what game code does to the agents counts.
        for (NavMeshAgent* a : agents) take_over_pose(*a);
        return;
    }
    // Poses, parameters and stops all go in before the step, so each agent avoids the others where
    // they stand now.
    for (NavMeshAgent* a : agents) {
        if (a->crowd_id_ < 0) continue;
        take_over_pose(*a);
        crowd_->set_params(a->crowd_id_, params_of(*a));
        // Agents without a path stand: they are avoided, never shoved.
        crowd_->set_stopped(a->crowd_id_, a->stopped_ || !crowd_->has_path(a->crowd_id_));
    }
    crowd_->update(dt);
    // Standing agents are not written, so their objects keep the exact pose that game code gave
    // them, tilt included. The id is tested again because an agent may have left the crowd since
    // the copy was made.
    for (NavMeshAgent* a : agents)
        if (a->crowd_id_ >= 0 && !a->stopped_ && crowd_->has_path(a->crowd_id_)) write_pose(*a);
}

void register_nav_types(Registry& r) {
    r.add<NavMeshAgent>("NavMeshAgent");
    r.add<NavCrowdSettings>("NavCrowdSettings");
}

}  // namespace kv
