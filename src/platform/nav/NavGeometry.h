#pragma once
// NavGeometry: the triangle soup a navigation mesh is baked from. Walkable triangles form the
// floor where their slope allows; blocking triangles (walls, obstacle tops) only cut it away.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace kv {

class NavGeometry {
public:
    /// Appends triangles (three indices into `vertices` each), placed by `transform`.
    void add_triangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                       const Mat4& transform = Mat4(1.0f), bool walkable = true);
    /// Appends a box of the given half extents around the origin of `transform`.
    void add_box(const Mat4& transform, const Vec3& half_extents, bool walkable = true);
    /// Appends an axis-aligned box from its centre and half extents.
    void add_box(const Vec3& center, const Vec3& half_extents, bool walkable = true);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    /// One flag per triangle: 1 walkable, 0 blocking only.
    const std::vector<uint8_t>& walkable() const { return walkable_; }
    int triangle_count() const { return static_cast<int>(walkable_.size()); }
    bool empty() const { return walkable_.empty(); }

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    std::vector<uint8_t> walkable_;
};

}  // namespace kv
