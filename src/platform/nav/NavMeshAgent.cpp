/*
 * Carries an agent's calls to the current world's NavSystem and its crowd, in which crowd_id_
 * stands for the agent. SetDestination and Warp first call prepare, which brings the mesh and puts
 * the agent on it. The path getters check the crowd and the id instead, and fall back to a plain
 * value such as the object's own position.
 */
#include "platform/nav/NavMeshAgent.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/nav/NavSystem.h"

namespace kv {

void NavMeshAgent::describe(TypeInfo<NavMeshAgent>& t) {
    t.field("speed", &NavMeshAgent::speed)
        .field("angular_speed", &NavMeshAgent::angular_speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stopping_distance", &NavMeshAgent::stopping_distance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("base_offset", &NavMeshAgent::base_offset);
}

NavMeshAgent::~NavMeshAgent() {
    // The system lists agents by raw pointer, so the agent must leave that list before its memory
    // goes.
    NavSystem::current().agent_gone(*this);
}

void NavMeshAgent::on_activation_changed(bool active) {
    if (active)
        NavSystem::current().agent_activated(*this);
    else
        NavSystem::current().agent_deactivated(*this);
}

bool NavMeshAgent::SetDestination(const Vec3& target) {
    NavSystem& nav = NavSystem::current();
    if (!nav.prepare(*this)) return false;
    nav.take_over_pose(*this);  // plan from where game code may just have put the object
    return nav.crowd()->set_destination(crowd_id_, target);
}

Vec3 NavMeshAgent::destination() const {
    NavCrowd* crowd = NavSystem::current().ready_crowd();
    if (!crowd || crowd_id_ < 0 || !crowd->has_path(crowd_id_)) return transform()->position();
    return crowd->destination(crowd_id_);
}

void NavMeshAgent::reset_path() {
    if (NavCrowd* crowd = NavSystem::current().ready_crowd(); crowd && crowd_id_ >= 0)
        crowd->reset_path(crowd_id_);
}

bool NavMeshAgent::has_path() const {
    NavCrowd* crowd = NavSystem::current().ready_crowd();
    return crowd && crowd_id_ >= 0 && crowd->has_path(crowd_id_);
}

Vec3 NavMeshAgent::steering_target() const {
    // has_path has already checked the crowd and the id, so the next line uses both unchecked.
    if (!has_path()) return transform()->position();
    return NavSystem::current().ready_crowd()->steering_target(crowd_id_);
}

float NavMeshAgent::remaining_distance() const {
    if (!has_path()) return std::numeric_limits<float>::infinity();
    return NavSystem::current().ready_crowd()->remaining_distance(crowd_id_);
}

void NavMeshAgent::set_is_stopped(bool stopped) {
    // Kept even when there is no crowd yet; the system reads it again at each update. Clearing it
    // does not release an agent without a path, which stays held.
    stopped_ = stopped;
    if (NavCrowd* crowd = NavSystem::current().ready_crowd(); crowd && crowd_id_ >= 0)
        crowd->set_stopped(crowd_id_, stopped || !crowd->has_path(crowd_id_));
}

bool NavMeshAgent::Warp(const Vec3& position) {
    NavSystem& nav = NavSystem::current();
    if (!nav.prepare(*this)) return false;
    NavCrowd& crowd = *nav.crowd();
    // The crowd works with feet: with base_offset 0.5, a position at height 3 is asked for at 2.5.
    // If the warp fails, the old path stays.
    if (!crowd.warp(crowd_id_, position - Vec3(0, base_offset, 0))) return false;
    crowd.reset_path(crowd_id_);
    // Written at once because the update writes no pose for an agent without a path, and this one
    // has just lost its path.
    nav.write_pose(*this);
    return true;
}

Vec3 NavMeshAgent::velocity() const {
    if (!has_path() || stopped_) return Vec3(0.0f);
    return NavSystem::current().ready_crowd()->velocity(crowd_id_);
}

bool NavMeshAgent::is_on_nav_mesh() const {
    NavSystem& nav = NavSystem::current();
    return nav.crowd() && crowd_id_ >= 0;  // waits for a bake under way: the answer needs the mesh
}

}  // namespace kv
