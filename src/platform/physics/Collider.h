#pragma once
// Colliders: the shapes of an object in the physics world. The collider's layer is its object's
// layer. A collider without a Rigidbody on its object (or a parent) is static: it follows its
// transform when game code moves it. A trigger reports overlaps and has no contact response.
// The PhysicsSystem keeps Bullet in step with these components; game code never sees Bullet.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsTypes.h"

namespace kv {

class Rigidbody;
class Mesh;

class Collider : public Component {
public:
    ~Collider() override;

    bool is_trigger = false;  // scene-set
    Vec3 center{0.0f};  // scene-set: offset from the object's origin, in its local space

    /// The rigid body that moves this collider (on this object or a parent), or null.
    Rigidbody* attached_rigidbody() const;
    /// The world-space centre of the shape.
    Vec3 world_center() const;

    /// Body id in the physics world (stable per collider for the run; ids order contact events).
    uint64_t body_id() const { return instance_id(); }

    /// The shape in the object's own space, before its world scale; false when there is none
    /// (a mesh collider without a mesh).
    virtual bool shape(ShapeDesc& out) const = 0;
    /// Rebuilds the body after game code changed size, radius, centre or trigger flag.
    void refresh();

protected:
    void on_activation_changed(bool active) override;

    /// Declares the fields every collider shares (is_trigger, center).
    template <typename T>
    static void describe_common(TypeInfo<T>& t) {
        t.field("is_trigger", static_cast<bool T::*>(&T::is_trigger))
            .field("center", static_cast<Vec3 T::*>(&T::center));
    }
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};  // scene-set: full size in local units
    static void describe(TypeInfo<BoxCollider>& t);
    bool shape(ShapeDesc& out) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // scene-set
    static void describe(TypeInfo<SphereCollider>& t);
    bool shape(ShapeDesc& out) const override;
};

/// An upright (local y) capsule; height is the full height, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // scene-set
    float height = 2.0f;  // scene-set
    static void describe(TypeInfo<CapsuleCollider>& t);
    bool shape(ShapeDesc& out) const override;
};

/// Triangles of a mesh asset (static or kinematic only).
class MeshCollider : public Collider {
public:
    std::shared_ptr<Mesh> mesh;  // scene-set: a mesh asset path
    static void describe(TypeInfo<MeshCollider>& t);
    bool shape(ShapeDesc& out) const override;
};

}  // namespace kv
