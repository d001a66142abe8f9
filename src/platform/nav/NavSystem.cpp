#include "platform/nav/NavSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/geometry/Mesh.h"

namespace {

constexpr float k_moved = 1e-4f;  // a game-set position closer than this to ours is no move
constexpr int k_max_agents = 64;

float yaw_of(const Quat& q) {
    const Vec3 f = q * Vec3(0, 0, 1);
    if (f.x * f.x + f.z * f.z < 1e-8f) return 0.0f;
    return glm::degrees(std::atan2(f.x, f.z));
}

Quat rotation_of(float yaw) {
    return glm::angleAxis(glm::radians(yaw), Vec3(0, 1, 0));
}

}  // namespace

NavSystem& NavSystem::current() {
    return World::current().system_state<NavSystem>();
}

NavGeometry NavSystem::scene_geometry(const World& world) {
    NavGeometry g;
    world.for_each_loaded_object([&](GameObject* go) {
        if (!go->active_in_hierarchy()) return;
        for (const Collider* c : go->get_components<Collider>()) {
            if (!c->enabled() || c->is_trigger || c->attached_rigidbody()) continue;
            const Mat4 world_of = go->transform()->local_to_world();
            if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
                g.add_box(glm::translate(world_of, box->center), glm::abs(box->size) * 0.5f);
            } else if (const auto* m = dynamic_cast<const MeshCollider*>(c); m && m->mesh) {
                const std::vector<int> indices(m->mesh->indices.begin(), m->mesh->indices.end());
                if (indices.size() % 3 == 0) g.add_triangles(m->mesh->positions, indices, world_of);
            }
        }
    });
    return g;
}

Result<NavMesh> NavSystem::bake_scene(const World& world) {
    float radius = 0, height = 0;
    world.for_each_loaded_object([&](GameObject* go) {
        if (!go->active_in_hierarchy()) return;
        for (const NavMeshAgent* a : go->get_components<NavMeshAgent>()) {
            radius = std::max(radius, a->radius);
            height = std::max(height, a->height);
        }
    });
    return NavMesh::bake(scene_geometry(world), settings_for(radius, height));
}

NavBakeSettings NavSystem::settings_for(float agent_radius, float agent_height) {
    NavBakeSettings s;
    // Coarser than the mesh defaults: a whole course bakes within its 100 ms budget, and racers
    // half a metre wide need no finer walls than 0.3 m.
    s.cell_size = 0.3f;
    s.cell_height = 0.15f;
    s.tile_size = 24.0f;
    s.agent_radius = glm::clamp(agent_radius, 0.0f, 2.0f);
    s.agent_height = glm::clamp(agent_height, 0.2f, 4.0f);
    return s;
}

bool NavSystem::scene_matches() const {
    if (!World::has_current()) return false;
    const World& w = World::current();
    return baked_ && world_ == &w && scene_ == w.active_scene();
}

void NavSystem::begin_scene() {
    reset();
    const World& w = World::current();
    world_ = &w;
    scene_ = w.active_scene();
    baked_ = true;
}

void NavSystem::install(const NavMesh& mesh) {
    float radius = 0.1f;
    for (const NavMeshAgent* a : agents_) radius = std::max(radius, a->radius);
    mesh_ = mesh;
    crowd_ = std::make_unique<NavCrowd>(mesh_, k_max_agents, radius);
    for (NavMeshAgent* a : agents_)
        if (a->is_active_and_enabled()) place(*a);
}

void NavSystem::set_mesh(const NavMesh& mesh) {
    if (!World::has_current()) return;
    begin_scene();
    if (!mesh.empty()) install(mesh);
}

bool NavSystem::ensure_mesh() {
    if (scene_matches()) return crowd_ != nullptr;
    if (!World::has_current() || agents_.empty()) {
        reset();
        return false;
    }
    begin_scene();
    const World& w = World::current();
    Result<NavMesh> baked = bake_scene(w);
    if (!baked.ok()) {
        Log::errorf("navigation: scene '{}' gets no mesh: {}", w.active_scene_name(),
                    baked.error());
        return false;
    }
    install(baked.value());
    return true;
}

void NavSystem::reset() {
    for (NavMeshAgent* a : agents_) a->crowd_id_ = -1;
    crowd_.reset();
    mesh_ = NavMesh();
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
    if (!crowd_ || a.crowd_id_ >= 0) return;
    Transform* t = a.transform();
    const Vec3 feet = t->position() - Vec3(0, a.base_offset, 0);
    a.crowd_id_ = crowd_->add_agent(feet, params_of(a), yaw_of(t->rotation()));
    a.pose_version_ = t->pose_version();
    a.written_position_ = t->position();
    a.written_rotation_ = t->rotation();
}

void NavSystem::agent_activated(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    if (scene_matches()) place(a);
}

void NavSystem::agent_deactivated(NavMeshAgent& a) {
    if (crowd_ && a.crowd_id_ >= 0) crowd_->remove_agent(a.crowd_id_);
    a.crowd_id_ = -1;
}

void NavSystem::agent_gone(NavMeshAgent& a) {
    agent_deactivated(a);
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &a), agents_.end());
    if (agents_.empty()) reset();
}

bool NavSystem::prepare(NavMeshAgent& a) {
    if (!a.is_active_and_enabled()) return false;
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    if (!ensure_mesh()) return false;
    place(a);
    return a.crowd_id_ >= 0;
}

void NavSystem::take_over_pose(NavMeshAgent& a) {
    if (!crowd_ || a.crowd_id_ < 0) return;
    Transform* t = a.transform();
    if (t->pose_version() == a.pose_version_) return;
    const Vec3 p = t->position();
    const Quat q = t->rotation();
    if (glm::length(p - a.written_position_) > k_moved) {
        // Game code put the object somewhere: stand there, and do not walk back.
        crowd_->warp(a.crowd_id_, p - Vec3(0, a.base_offset, 0));
        crowd_->reset_path(a.crowd_id_);
    }
    if (std::abs(glm::dot(q, a.written_rotation_)) < 1.0f - 1e-6f)
        crowd_->set_yaw(a.crowd_id_, yaw_of(q));
    a.pose_version_ = t->pose_version();
    a.written_position_ = p;
    a.written_rotation_ = q;
}

void NavSystem::write_pose(NavMeshAgent& a) {
    Transform* t = a.transform();
    const Vec3 p = crowd_->position(a.crowd_id_) + Vec3(0, a.base_offset, 0);
    const Quat q = rotation_of(crowd_->yaw(a.crowd_id_));
    if (p != a.written_position_) t->set_position(p);
    if (q != a.written_rotation_) t->set_rotation(q);
    a.pose_version_ = t->pose_version();
    a.written_position_ = t->position();
    a.written_rotation_ = t->rotation();
}

void NavSystem::update(float dt) {
    if (agents_.empty() || !ensure_mesh()) return;
    // Agents may wake or go during the loop's calls; walk a copy.
    const std::vector<NavMeshAgent*> agents = agents_;
    for (NavMeshAgent* a : agents) {
        if (a->crowd_id_ < 0) continue;
        take_over_pose(*a);
        crowd_->set_params(a->crowd_id_, params_of(*a));
        // Agents without a path stand: they are avoided, never shoved.
        crowd_->set_stopped(a->crowd_id_, a->stopped_ || !crowd_->has_path(a->crowd_id_));
    }
    crowd_->update(dt);
    for (NavMeshAgent* a : agents)
        if (a->crowd_id_ >= 0 && !a->stopped_ && crowd_->has_path(a->crowd_id_)) write_pose(*a);
}

void register_nav_types(Registry& r) {
    r.add<NavMeshAgent>("NavMeshAgent");
}
