/*
 * Turns a ShapeDesc into Bullet collision shapes with the scale applied. build_shape() sizes one
 * primitive per kind, then wraps it in a compound when its center is off the origin; a mesh
 * instead gets center and scale in its vertices through build_mesh(). Bullet keeps raw pointers
 * between these objects, so BuiltShape owns them all and must outlive any use of root().
 */
#include "platform/physics/BuiltShape.h"

#include <btBulletCollisionCommon.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletConvert.h"

namespace kv {

namespace {
// Bullet misbehaves on zero-sized shapes; this is far below anything a scene would use.
constexpr float min_size = 1e-4f;

float max_abs(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Result<std::unique_ptr<btTriangleMesh>> build_mesh(const ShapeDesc& desc, const Vec3& scale) {
    if (desc.indices.empty() || desc.indices.size() % 3 != 0)
        return Error{fmt::format("mesh collider needs three indices per triangle, got {}",
                                 desc.indices.size())};
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    int kept = 0;
    for (size_t i = 0; i < desc.indices.size(); i += 3) {
        uint32_t ia = desc.indices[i], ib = desc.indices[i + 1], ic = desc.indices[i + 2];
        if (std::max({ia, ib, ic}) >= desc.vertices.size())
            return Error{fmt::format("mesh collider index {} is past its {} vertices",
                                     std::max({ia, ib, ic}), desc.vertices.size())};
        Vec3 a = (desc.vertices[ia] + desc.center) * scale;
        Vec3 b = (desc.vertices[ib] + desc.center) * scale;
        Vec3 c = (desc.vertices[ic] + desc.center) * scale;
        // The cross product's length is twice the triangle's area, so slivers under 1e-8 are
        // skipped; the mesh fails only if none is left.
        if (glm::length(glm::cross(b - a, c - a)) < min_size * min_size) continue;
        mesh->addTriangle(bullet::to_bt(a), bullet::to_bt(b), bullet::to_bt(c));
        ++kept;
    }
    if (kept == 0) return Error{"mesh collider has no triangle with an area"};
    return mesh;
}
}  // namespace

// Defined here, where the Bullet types are complete: the header only forward-declares them, and
// unique_ptr needs the full type to delete.
BuiltShape::BuiltShape() = default;
// Moving keeps the heap addresses, so the compound and the mesh shape still point at live objects.
BuiltShape::BuiltShape(BuiltShape&&) noexcept = default;
BuiltShape& BuiltShape::operator=(BuiltShape&&) noexcept = default;
// By default members die in reverse order, which would free the mesh before the shape that refers
// to it.
BuiltShape::~BuiltShape() {
    // The compound refers to the primitive and the mesh shape to the mesh: drop users first.
    offset.reset();
    primitive.reset();
    mesh.reset();
}

btCollisionShape* BuiltShape::root() const {
    return offset ? offset.get() : primitive.get();
}

Result<BuiltShape> build_shape(const ShapeDesc& desc) {
    const Vec3 scale = glm::abs(desc.scale);
    BuiltShape out;
    switch (desc.kind) {
        case ShapeKind::box: {
            Vec3 half = glm::max(glm::abs(desc.half_extents) * scale, Vec3(min_size));
            out.primitive = std::make_unique<btBoxShape>(bullet::to_bt(half));
            break;
        }
        // A sphere cannot stretch, so the largest axis wins: radius 0.5 at scale (1, 3, 2) gives
        // 1.5.
        case ShapeKind::sphere:
            out.primitive =
                std::make_unique<btSphereShape>(std::max(std::fabs(desc.radius) * max_abs(scale),
                                                         min_size));
            break;
        case ShapeKind::capsule: {
            // Height 2 and radius 0.5 at scale (1, 2, 1) give height 4 and a straight part of 4 -
            // 2 * 0.5 = 3.
            float radius = std::max(std::fabs(desc.radius) * std::max(scale.x, scale.z), min_size);
            float height = std::fabs(desc.height) * scale.y;
            // A capsule shorter than its two caps is a sphere; Bullet takes the straight part.
            out.primitive =
                std::make_unique<btCapsuleShape>(radius, std::max(height - 2.0f * radius, 0.0f));
            break;
        }
        case ShapeKind::mesh: {
            auto mesh = build_mesh(desc, scale);
            if (!mesh) return Error{mesh.error()};
            out.mesh = std::move(mesh.value());
            out.primitive = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
            return out;  // the center is baked into the vertices
        }
    }
    // Uses the signed scale, unlike the sizes: center x 1 at scale x -2 lands at -2.
    const Vec3 center = desc.center * desc.scale;
    if (glm::length(center) > 0.0f) {
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), bullet::to_bt(center)),
                                out.primitive.get());
        out.offset = std::move(compound);
    }
    return out;
}

}  // namespace kv
