#pragma once
// Triangle mesh data on the CPU: what the renderer uploads. Front faces wind so that
// cross(b - a, c - a) points along the outward normal.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Result.h"

namespace kv {

struct Bounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};

    /// Centre of the box.
    Vec3 center() const { return (min + max) * 0.5f; }
    /// Half the size of the box.
    Vec3 extents() const { return (max - min) * 0.5f; }
};

/// A range of the index list drawn with one material.
struct SubMesh {
    uint32_t first_index = 0;
    uint32_t index_count = 0;
};

class Mesh {
public:
    std::string name;  // the asset's file stem, or what code calls it
    bool missing = false;  // a stand-in for a file that could not be read (drawn magenta)
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;  // one per position
    std::vector<Vec2> uvs;  // one per position, or empty
    std::vector<uint32_t> indices;
    std::vector<SubMesh> submeshes;  // empty: one submesh spanning all indices
    // One optional blend shape: per-vertex position offsets at full (100) weight.
    std::string blend_shape_name;
    std::vector<Vec3> blend_deltas;

    /// Asset loader (Assets::load<Mesh>, mesh fields in scene data): a mesh file under
    /// assets/meshes/. It never fails: a missing or broken file logs one error line and yields a
    /// box marked missing, so the object stays visible and the scene keeps loading.
    static Result<std::shared_ptr<Mesh>> load_asset(const std::string& file);

    /// Number of vertices.
    uint32_t vertex_count() const { return uint32_t(positions.size()); }
    /// True when the mesh carries a blend shape.
    bool has_blend_shape() const { return !blend_deltas.empty(); }
    /// Number of submeshes (at least one for a non-empty mesh).
    uint32_t submesh_count() const;
    /// The i-th submesh's index range.
    SubMesh submesh(uint32_t i) const;
    /// Box around every vertex, at zero and at full blend weight.
    Bounds bounds() const;
    /// Checks that array sizes agree and indices are in range; the error names the problem.
    Status validate() const;
    /// Smooth normals from the triangles, weighted by area.
    void recalculate_normals();
    /// Appends another mesh moved by `transform`, as a new submesh or merged into the last one.
    void append(const Mesh& other, const Mat4& transform, bool as_new_submesh);
};

}  // namespace kv
