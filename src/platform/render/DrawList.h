#pragma once
// Turns a frame's draw items into instanced batches: culls them against the camera (and the
// shadow map's view for casters), groups items that share mesh, submesh and material, and sorts
// transparent items back to front. No GL here: the renderer uploads instances() as they are.
#include <functional>
#include <vector>

#include "platform/geometry/Mesh.h"
#include "platform/render/RenderFrame.h"

namespace kv {

/// Per-instance data in the layout the vertex shader reads.
struct InstanceData {
    Mat4 model;
    glm::mat3 normal_matrix;
    Vec4 color;
    float blend;  // 0..1
};

/// A run of consecutive instances drawn with one call.
struct DrawBatch {
    MeshId mesh;
    MaterialId material;
    uint32_t submesh = 0;
    uint32_t first_instance = 0;
    uint32_t instance_count = 0;
    float nearest = 0.0f;  // depth of the batch's nearest instance along the view axis
    bool double_sided = false;  // shadow batches: casts from both sides
};

class DrawList {
public:
    struct MeshInfo {
        Bounds bounds;
        uint32_t submesh_count = 0;
    };
    struct MaterialInfo {
        bool transparent = false;
        bool cast_shadows = true;
        bool double_sided = false;
    };
    /// Mesh facts by id; null for an unknown mesh (its items are skipped).
    using MeshLookup = std::function<const MeshInfo*(MeshId)>;
    using MaterialLookup = std::function<MaterialInfo(MaterialId)>;

    /// Rebuilds the batches; `shadow_view_projection` is null when no shadows are drawn.
    void build(const std::vector<DrawItem>& items, const CameraView& camera, float aspect,
               const Mat4* shadow_view_projection, const MeshLookup& meshes,
               const MaterialLookup& materials);

    /// Depth-only batches for the shadow map (grouped by mesh and submesh only).
    const std::vector<DrawBatch>& shadow_batches() const { return shadow_; }
    /// Opaque batches, nearest first (so early depth tests reject what they hide), each
    /// grouping items of one material and mesh.
    const std::vector<DrawBatch>& opaque_batches() const { return opaque_; }
    /// Transparent batches, farthest first.
    const std::vector<DrawBatch>& transparent_batches() const { return transparent_; }
    /// Instance data of every batch.
    const std::vector<InstanceData>& instances() const { return instances_; }
    /// Items left out of the camera pass because they are out of view.
    uint32_t culled_count() const { return culled_; }

private:
    struct Visible {
        uint32_t item;
        uint64_t key;
        float depth;  // of the centre
        float near;  // of the bounding sphere's nearest point
    };
    void emit(const std::vector<DrawItem>& items, std::vector<Visible>& list,
              std::vector<DrawBatch>& out, bool by_material);

    std::vector<DrawBatch> shadow_, opaque_, transparent_;
    std::vector<InstanceData> instances_;
    std::vector<Visible> scratch_shadow_, scratch_opaque_, scratch_transparent_;
    std::vector<InstanceData> item_instances_;
    uint32_t culled_ = 0;
};

}  // namespace kv
