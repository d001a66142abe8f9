#pragma once
// BuiltShape: the Bullet shape (and what it references) made from a ShapeDesc, with scale and
// center already applied. Owned by one body.
#include <memory>

#include "platform/core/Result.h"
#include "platform/physics/PhysicsTypes.h"

class btCollisionShape;
class btTriangleMesh;

namespace kv {

struct BuiltShape {
    BuiltShape();
    BuiltShape(BuiltShape&&) noexcept;
    BuiltShape& operator=(BuiltShape&&) noexcept;
    ~BuiltShape();

    /// The shape bodies use: the primitive itself, or a compound that offsets it.
    btCollisionShape* root() const;
    /// True for triangle meshes, which only static and kinematic bodies may use.
    bool is_concave() const { return mesh != nullptr; }

    std::unique_ptr<btCollisionShape> primitive;
    std::unique_ptr<btCollisionShape> offset;  // compound holding `primitive` at the center
    std::unique_ptr<btTriangleMesh> mesh;
};

/// Builds the Bullet shape; an error names what is wrong with the description.
Result<BuiltShape> build_shape(const ShapeDesc& desc);

}  // namespace kv
