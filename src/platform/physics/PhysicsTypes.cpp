/*
 * Each factory starts from a default ShapeDesc and sets only its kind and that kind's dimensions,
 * unchecked, so scale stays 1 until the caller changes it.
 */
#include "platform/physics/PhysicsTypes.h"

#include <utility>

namespace kv {

ShapeDesc ShapeDesc::box(const Vec3& half_extents, const Vec3& center) {
    ShapeDesc d;
    d.kind = ShapeKind::box;
    d.half_extents = half_extents;
    d.center = center;
    return d;
}

ShapeDesc ShapeDesc::sphere(float radius, const Vec3& center) {
    ShapeDesc d;
    d.kind = ShapeKind::sphere;
    d.radius = radius;
    d.center = center;
    return d;
}

ShapeDesc ShapeDesc::capsule(float radius, float height, const Vec3& center) {
    ShapeDesc d;
    d.kind = ShapeKind::capsule;
    d.radius = radius;
    d.height = height;
    d.center = center;
    return d;
}

// Center stays zero, so any offset must already be in the vertices.
ShapeDesc ShapeDesc::mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
    ShapeDesc d;
    d.kind = ShapeKind::mesh;
    // The by-value parameters are moved on, so a caller passing rvalues copies no triangles.
    d.vertices = std::move(vertices);
    d.indices = std::move(indices);
    return d;
}

}  // namespace kv
