/*
 * Gathers triangles from many calls into one soup, kept in three arrays. Both box overloads end in
 * add_triangles, which moves the vertices by the transform, shifts the indices past the vertices
 * already held and writes one walkable flag per triangle.
 */
#include "platform/nav/NavGeometry.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cassert>

namespace kv {

void NavGeometry::add_triangles(const std::vector<Vec3>& vertices, const std::vector<int>& indices,
                                const Mat4& transform, bool walkable) {
    assert(indices.size() % 3 == 0 && "NavGeometry::add_triangles takes whole triangles");
    // Must be taken before the new vertices go in: with 8 held, an incoming index 2 becomes 10.
    const int base = static_cast<int>(vertices_.size());
    for (const Vec3& v : vertices) vertices_.push_back(Vec3(transform * Vec4(v, 1.0f)));
    // Without asserts, one or two leftover indices are dropped here, so walkable_ keeps matching
    // indices_.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) indices_.push_back(base + indices[i + k]);
        walkable_.push_back(walkable ? 1 : 0);
    }
}

void NavGeometry::add_box(const Mat4& transform, const Vec3& h, bool walkable) {
    const std::vector<Vec3> corners = {
        {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z},
        {-h.x, h.y, -h.z},  {h.x, h.y, -h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z},
    };
    // Counter-clockwise seen from outside, so the top faces up (Recast reads the winding).
    const std::vector<int> faces = {
        4, 6, 5, 4, 7, 6,  // top
        0, 1, 2, 0, 2, 3,  // bottom
        0, 4, 5, 0, 5, 1,  // -z
        2, 6, 7, 2, 7, 3,  // +z
        3, 7, 4, 3, 4, 0,  // -x
        1, 5, 6, 1, 6, 2,  // +x
    };
    add_triangles(corners, faces, transform, walkable);
}

void NavGeometry::add_box(const Vec3& center, const Vec3& half_extents, bool walkable) {
    add_box(glm::translate(Mat4(1.0f), center), half_extents, walkable);
}

}  // namespace kv
