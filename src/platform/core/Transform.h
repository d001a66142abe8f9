#pragma once
// Transform: position, rotation and scale of an object, relative to its parent.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace kv {

class Transform;

/// Hears of each change to where a watched transform's object is: its pose (its own move, a
/// parent's, a reparent) or its layer. Physics watches the transforms that carry colliders.
class TransformWatcher {
public:
    virtual void placement_changed(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

/// Owes a transform (or one of its parents) a local pose that it has worked out the inputs of
/// but not yet written: an animator that nothing has looked at since it moved. Any read or
/// write of an owing transform's pose first has the pose written, so every reader sees the
/// values it would have seen had the pose been written at once.
class PoseSource {
public:
    /// Writes every pose owed now and lets go of every transform it marked.
    virtual void settle() = 0;
    /// A marked transform is going away.
    virtual void forget(Transform& t) = 0;

protected:
    ~PoseSource() = default;
};

class Transform : public Component {
public:
    ~Transform() override;
    /// Position relative to the parent.
    const Vec3& local_position() const {
        settle();
        return local_position_;
    }
    void set_local_position(const Vec3& p);
    /// Rotation relative to the parent.
    const Quat& local_rotation() const {
        settle();
        return local_rotation_;
    }
    void set_local_rotation(const Quat& q);
    /// Scale relative to the parent.
    const Vec3& local_scale() const {
        settle();
        return local_scale_;
    }
    void set_local_scale(const Vec3& s);
    /// All three locals at once: one pose change for watchers and children instead of three.
    void set_local_pose(const Vec3& p, const Quat& q, const Vec3& s);

    /// World-space position.
    Vec3 position() const;
    void set_position(const Vec3& p);
    /// World-space rotation.
    Quat rotation() const;
    void set_rotation(const Quat& q);
    /// World position and rotation at once, as one pose change.
    void set_pose(const Vec3& p, const Quat& q);
    /// World Euler angles in degrees.
    Vec3 euler_angles() const { return math::to_euler_degrees(rotation()); }
    void set_euler_angles(const Vec3& e) { set_rotation(math::from_euler_degrees(e)); }
    /// Local Euler angles in degrees.
    Vec3 local_euler_angles() const { return math::to_euler_degrees(local_rotation()); }
    void set_local_euler_angles(const Vec3& e) { set_local_rotation(math::from_euler_degrees(e)); }
    /// World-space axes.
    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    /// Local-to-world matrix.
    Mat4 local_to_world() const;
    /// Moves by a world-space offset.
    void translate(const Vec3& delta) { set_position(position() + delta); }
    /// Turns so that forward points at `target`.
    void look_at(const Vec3& target);

    /// The parent transform, or null at the root.
    Transform* parent() const { return parent_; }
    /// Reparents; with keep_world the world pose is kept, otherwise the local one.
    void set_parent(Transform* parent, bool keep_world = true);
    /// Children in order.
    const std::vector<Transform*>& children() const { return children_; }
    int child_count() const { return int(children_.size()); }
    /// The child at index i (asserts on a bad index).
    Transform* child(int i) const;
    /// Finds a direct child by object name.
    Transform* find(const std::string& name) const;
    /// True when this is `other` or lies below it.
    bool is_child_of(const Transform* other) const;

    /// Counts every pose change below and at this transform; physics uses it to see game moves.
    uint64_t pose_version() const {
        settle();
        return pose_version_;
    }
    /// Counts the reparentings of every transform in the process (main thread). What hangs on a
    /// transform's ancestors (the rigid body a collider belongs to) can only have changed by a
    /// reparent when this moved on since it was last looked up.
    static uint64_t reparent_count() { return reparent_count_; }
    /// The one watcher of this transform (null for none); it must unset itself before it goes.
    void set_watcher(TransformWatcher* w) {
        settle();
        watcher_ = w;
    }
    TransformWatcher* watcher() const { return watcher_; }

    /// Marks this transform as owed a pose by `s` (its own or a parent's); null unmarks it. A
    /// source marks the whole subtree of what it owes, and only where no watcher listens.
    void set_owed_by(PoseSource* s) { owed_by_ = s; }
    PoseSource* owed_by() const { return owed_by_; }

private:
    friend class GameObject;
    friend class World;
    void touched();
    // Has any pose owed to this transform or its parents written first.
    void settle() const {
        if (owed_by_) [[unlikely]]
            owed_by_->settle();
    }
    inline static uint64_t reparent_count_ = 0;
    TransformWatcher* watcher_ = nullptr;
    PoseSource* owed_by_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1, 0, 0, 0};
    Vec3 local_scale_{1.0f};
    uint64_t pose_version_ = 0;
    // The world matrix and rotation as last worked out, and the pose version they belong to:
    // every change that can move this transform in the world (its own, a parent's, a reparent)
    // moves its pose version, so a matching version means the same inputs and the same result.
    mutable Mat4 world_matrix_{1.0f};
    mutable Quat world_rotation_{1, 0, 0, 0};
    mutable uint64_t matrix_version_ = ~uint64_t(0);
    mutable uint64_t rotation_version_ = ~uint64_t(0);
};

}  // namespace kv
