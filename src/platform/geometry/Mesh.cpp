/*
 * Works on an indexed triangle mesh whose per-vertex arrays run parallel to the positions, with
 * uvs and blend deltas allowed to be empty. Submeshes are ranges of the index list, and an empty
 * submesh list means one implicit range over all of it. validate() checks these rules, while
 * append() relies on them in the mesh it reads and keeps the arrays aligned as it merges.
 */
#include "platform/geometry/Mesh.h"

#include <fmt/format.h>

namespace kv {

uint32_t Mesh::submesh_count() const {
    if (!submeshes.empty()) return uint32_t(submeshes.size());
    return indices.empty() ? 0 : 1;
}

SubMesh Mesh::submesh(uint32_t i) const {
    // Matches submesh_count(): without a list, index 0 stands for the whole index list.
    if (submeshes.empty()) return SubMesh{0, uint32_t(indices.size())};
    return i < submeshes.size() ? submeshes[i] : SubMesh{};
}

Bounds Mesh::bounds() const {
    if (positions.empty()) return {};
    Bounds b{positions[0], positions[0]};
    for (size_t i = 0; i < positions.size(); ++i) {
        b.min = glm::min(b.min, positions[i]);
        b.max = glm::max(b.max, positions[i]);
        // Covers both the plain and the fully blended shape: a vertex at x = 1 with a delta of 2
        // stretches the box from 1 to 3.
        if (i < blend_deltas.size()) {
            b.min = glm::min(b.min, positions[i] + blend_deltas[i]);
            b.max = glm::max(b.max, positions[i] + blend_deltas[i]);
        }
    }
    return b;
}

Status Mesh::validate() const {
    const size_t n = positions.size();
    if (normals.size() != n)
        return Error{fmt::format("{} normals for {} positions", normals.size(), n)};
    if (!uvs.empty() && uvs.size() != n)
        return Error{fmt::format("{} uvs for {} positions", uvs.size(), n)};
    if (!blend_deltas.empty() && blend_deltas.size() != n)
        return Error{fmt::format("{} blend deltas for {} positions", blend_deltas.size(), n)};
    if (indices.size() % 3 != 0)
        return Error{fmt::format("{} indices is not a whole number of triangles", indices.size())};
    for (uint32_t index : indices)
        if (index >= n) return Error{fmt::format("index {} is out of range ({} vertices)", index, n)};
    for (size_t i = 0; i < submeshes.size(); ++i) {
        const SubMesh& s = submeshes[i];
        // The sum is widened before adding so that it is not cut to 32 bits. With 6 indices, first
        // 3 and count 3 passes (6 > 6 is false), while count 6 fails. Gaps and overlaps between
        // submeshes are accepted.
        if (s.first_index % 3 != 0 || s.index_count % 3 != 0 ||
            size_t(s.first_index) + s.index_count > indices.size())
            return Error{fmt::format("submesh {} does not cover whole triangles of the index list",
                                     i)};
    }
    return Ok{};
}

void Mesh::recalculate_normals() {
    const size_t n_vertices = positions.size();
    normals.assign(n_vertices, Vec3(0.0f));
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        const uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // A file's indices are not checked yet (validate() reports them): skip what lies outside.
        if (a >= n_vertices || b >= n_vertices || c >= n_vertices) continue;
        // The cross product's length is twice the area: larger faces weigh more.
        const Vec3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // Vertices that no triangle uses, or whose faces have no area or cancel out, have a sum near
    // zero; they get straight up instead of a division by zero.
    for (Vec3& n : normals) {
        const float len = glm::length(n);
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
    }
}

void Mesh::append(const Mesh& other, const Mat4& transform, bool as_new_submesh) {
    // Taken before any vertex is added: with 4 vertices here, index 2 of `other` becomes 6.
    const uint32_t base = vertex_count();
    // The inverse transpose keeps normals perpendicular to their surface under uneven scaling,
    // where the plain matrix would tilt them.
    const glm::mat3 normal_matrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // Blend deltas are offsets, not points, so they take rotation and scale but no translation.
    const glm::mat3 linear(transform);
    // Keep uvs aligned with positions when only one side has them.
    if (uvs.empty() && !other.uvs.empty()) uvs.assign(positions.size(), Vec2(0.0f));
    if (blend_deltas.empty() && other.has_blend_shape()) {
        blend_deltas.assign(positions.size(), Vec3(0.0f));
        if (blend_shape_name.empty()) blend_shape_name = other.blend_shape_name;
    }
    for (uint32_t i = 0; i < other.vertex_count(); ++i) {
        positions.push_back(Vec3(transform * Vec4(other.positions[i], 1.0f)));
        normals.push_back(glm::normalize(normal_matrix * other.normals[i]));
        if (!uvs.empty()) uvs.push_back(i < other.uvs.size() ? other.uvs[i] : Vec2(0.0f));
        if (!blend_deltas.empty())
            blend_deltas.push_back(i < other.blend_deltas.size() ? linear * other.blend_deltas[i]
                                                                 : Vec3(0.0f));
    }
    // A mirroring transform flips the winding; swap two corners to keep front faces outward.
    const bool mirrored = glm::determinant(linear) < 0;
    const uint32_t first = uint32_t(indices.size());
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        indices.push_back(base + other.indices[t]);
        indices.push_back(base + other.indices[t + (mirrored ? 2 : 1)]);
        indices.push_back(base + other.indices[t + (mirrored ? 1 : 2)]);
    }
    const uint32_t added = uint32_t(indices.size()) - first;
    if (as_new_submesh) {
        // Once the list is non-empty the implicit range is gone, so the older triangles need an
        // entry of their own. Appending 3 indices to 6 gives {0, 6} and {6, 3}.
        if (submeshes.empty() && first > 0) submeshes.push_back(SubMesh{0, first});
        submeshes.push_back(SubMesh{first, added});
    } else if (!submeshes.empty()) {
        // The new indices directly follow the last range when it ends at the old end of the list,
        // so growing its count takes them in. Without a list, the implicit range grows by itself.
        submeshes.back().index_count += added;
    }
}

}  // namespace kv
