/*
 * Stores each transform's local pose and works out world poses from it through the parents. Every
 * pose write first settles what is owed, then calls touched(), which gives the transform and its
 * whole subtree new versions; a cached world matrix or rotation counts only while its recorded
 * version equals the current one. World setters convert their input into the parent's space and
 * store locals.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cassert>

#include "platform/core/GameObject.h"

namespace kv {

static uint64_t g_pose_counter = 0;

Transform::~Transform() {
    if (owed_by_) owed_by_->forget(*this);
}

void Transform::touched() {
    // The version moves before the watcher is called, so a watcher reading this transform gets the
    // new world pose. Its children still carry their old versions at that moment.
    pose_version_ = ++g_pose_counter;
    if (watcher_) watcher_->placement_changed(*this);
    for (Transform* c : children_) c->touched();
}

void Transform::set_local_position(const Vec3& p) {
    settle();
    local_position_ = p;
    touched();
}
void Transform::set_local_rotation(const Quat& q) {
    settle();
    local_rotation_ = glm::normalize(q);
    touched();
}
void Transform::set_local_scale(const Vec3& s) {
    settle();
    local_scale_ = s;
    touched();
}

void Transform::set_local_pose(const Vec3& p, const Quat& q, const Vec3& s) {
    settle();
    local_position_ = p;
    local_rotation_ = glm::normalize(q);
    local_scale_ = s;
    touched();
}

Mat4 Transform::local_to_world() const {
    settle();
    if (matrix_version_ == pose_version_) return world_matrix_;
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (5,0,0), the point (1,0,0) lands at (7,0,0).
    Mat4 m = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
             glm::scale(Mat4(1.0f), local_scale_);
    world_matrix_ = parent_ ? parent_->local_to_world() * m : m;
    matrix_version_ = pose_version_;
    return world_matrix_;
}

Vec3 Transform::position() const {
    settle();
    if (!parent_) return local_position_;
    return Vec3(parent_->local_to_world() * Vec4(local_position_, 1.0f));
}

void Transform::set_position(const Vec3& p) {
    settle();
    if (!parent_) {
        set_local_position(p);
        return;
    }
    // Undoes the parent's matrix, which must be invertible: under an unrotated, unscaled parent at
    // (10,0,0), a target of (12,0,0) is stored as (2,0,0).
    set_local_position(Vec3(glm::inverse(parent_->local_to_world()) * Vec4(p, 1.0f)));
}

Quat Transform::rotation() const {
    settle();
    if (!parent_) return local_rotation_;
    if (rotation_version_ != pose_version_) {
        world_rotation_ = parent_->rotation() * local_rotation_;
        rotation_version_ = pose_version_;
    }
    return world_rotation_;
}

void Transform::set_rotation(const Quat& q) {
    settle();
    set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::set_pose(const Vec3& p, const Quat& q) {
    settle();
    // Both are worked out from the parent alone, which this change does not move.
    if (parent_) {
        local_position_ = Vec3(glm::inverse(parent_->local_to_world()) * Vec4(p, 1.0f));
        local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * q);
    } else {
        local_position_ = p;
        local_rotation_ = glm::normalize(q);
    }
    touched();
}

void Transform::look_at(const Vec3& target) {
    const Vec3 d = target - position();
    // A target at the transform's own position gives no direction, so the rotation stays as it is.
    if (glm::length(d) > 1e-6f) set_rotation(math::look_rotation(d));
}

void Transform::set_parent(Transform* parent, bool keep_world) {
    assert(parent != this && "a transform cannot be its own parent");
    // In a cycle, touched() and the walks up the parents would never end.
    assert(!(parent && parent->is_child_of(this)) && "reparenting would create a cycle");
    // Both places must hold their real poses: the move reads them, and a subtree that leaves
    // (or joins) a marked one must not keep (or lack) the mark.
    settle();
    if (parent) parent->settle();
    const Vec3 wp = position();
    const Quat wr = rotation();
    // Only the direct parent's local scale counts: scale 2 under a parent of scale 3 gives 6,
    // which becomes 3 under a new parent of scale 2.
    const Vec3 ws = keep_world && parent_ ? local_scale_ * parent_->local_scale() : local_scale_;
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = parent;
    ++reparent_count_;
    if (parent_) parent_->children_.push_back(this);
    if (keep_world) {
        local_scale_ = parent_ ? ws / parent_->local_scale() : ws;
        // Must follow the change of parent_, because both setters convert through the new parent.
        set_position(wp);
        set_rotation(wr);
    }
    // Without keep_world no setter has run, yet the world pose may differ under the new parent, so
    // the caches must be outdated here.
    touched();
    if (game_object()) {
        game_object()->on_parent_changed();
        game_object()->refresh_hierarchy_activation();
    }
}

Transform* Transform::child(int i) const {
    assert(i >= 0 && i < int(children_.size()) && "child index out of range: check the scene data");
    return children_[size_t(i)];
}

Transform* Transform::find(const std::string& name) const {
    for (Transform* c : children_)
        if (c->game_object()->name() == name) return c;
    return nullptr;
}

bool Transform::is_child_of(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace kv
