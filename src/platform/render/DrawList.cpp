/*
 * Culls in one loop, then sorts and folds. The loop tests each item's bounding sphere against the
 * camera and light views and files the survivors in scratch lists as indices into items. Instance
 * data is stored in item_instances_ under that same index, so an item that is both seen and
 * casting is computed once. The three emit calls then append to one shared instances_ array. Each
 * list must be sorted before its emit, which compares an item only with the last batch written.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

#include "platform/render/Frustum.h"

namespace kv {

namespace {

// Mesh keeps 24 bits and submesh 16, so larger ids can share a key. That costs extra batches but
// merges nothing wrongly, because emit compares the full ids.
uint64_t batch_key(const DrawItem& item, bool by_material, bool double_sided = false) {
    // Material, then mesh, then submesh: neighbours in sort order share GPU state. Shadow
    // batches ignore the material but keep one-sided and double-sided casters apart.
    const uint64_t material = by_material ? item.material.value : double_sided ? 1 : 0;
    return (material << 40) | (uint64_t(item.mesh.value & 0xFFFFFF) << 16) |
           uint64_t(item.submesh & 0xFFFF);
}

}  // namespace

void DrawList::build(const std::vector<DrawItem>& items, const CameraView& camera, float aspect,
                     const Mat4* shadow_view_projection, const MeshLookup& meshes,
                     const MaterialLookup& materials) {
    shadow_.clear();
    opaque_.clear();
    transparent_.clear();
    instances_.clear();
    scratch_shadow_.clear();
    scratch_opaque_.clear();
    scratch_transparent_.clear();
    item_instances_.resize(items.size());
    culled_ = 0;

    const Frustum view(camera.view_projection(aspect));
    // The default frustum is not consulted, because casts tests the pointer first.
    const Frustum light = shadow_view_projection ? Frustum(*shadow_view_projection) : Frustum();
    const Vec3 forward = camera.forward();

    for (uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        const MeshInfo* mesh = meshes(item.mesh);
        if (!mesh || item.submesh >= mesh->submesh_count) continue;
        const MaterialInfo material = materials(item.material);

        const Mat4& m = item.model;
        // The longest column is the largest axis scale of a rotate-and-scale matrix: scales 1, 3,
        // 2 turn a radius of 2 into 6.
        const float scale =
            std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
        const Vec3 centre = Vec3(m * Vec4(mesh->bounds.center(), 1.0f));
        const float radius = glm::length(mesh->bounds.extents()) * scale;

        const bool in_view = view.intersects_sphere(centre, radius);
        const bool casts = shadow_view_projection && material.cast_shadows && item.cast_shadows &&
                           !material.transparent && light.intersects_sphere(centre, radius);
        // Counted before the caster test, so an item outside the view that still throws a shadow
        // counts as culled.
        if (!in_view) ++culled_;
        if (!in_view && !casts) continue;

        InstanceData& d = item_instances_[i];
        d.model = m;
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scale.
        d.normal_matrix = glm::transpose(glm::inverse(glm::mat3(m)));
        d.color = item.color;
        // Weights are percentages: 25 becomes 0.25 and 130 becomes 1.
        d.blend = std::clamp(item.blend_weight, 0.0f, 100.0f) / 100.0f;

        const float depth = glm::dot(centre - camera.position, forward);
        if (casts)
            scratch_shadow_.push_back(
                {i, batch_key(item, false, material.double_sided), depth, depth - radius});
        if (in_view) {
            auto& list = material.transparent ? scratch_transparent_ : scratch_opaque_;
            list.push_back({i, batch_key(item, true), depth, depth - radius});
        }
    }

    // The index breaks ties, since std::sort does not keep equal elements in order and batches
    // could otherwise change between frames.
    auto by_key = [](const Visible& a, const Visible& b) {
        return a.key != b.key ? a.key < b.key : a.item < b.item;
    };
    std::sort(scratch_shadow_.begin(), scratch_shadow_.end(), by_key);
    std::sort(scratch_opaque_.begin(), scratch_opaque_.end(), by_key);
    std::sort(scratch_transparent_.begin(), scratch_transparent_.end(),
              [](const Visible& a, const Visible& b) {
                  return a.depth != b.depth ? a.depth > b.depth : a.item < b.item;
              });
    // Batches may be reordered after emit without moving instances, because each carries its own
    // first_instance.
    emit(items, scratch_shadow_, shadow_, false);
    emit(items, scratch_opaque_, opaque_, true);
    // Software rasterisers pay for every shaded pixel: draw what is near first.
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const DrawBatch& a, const DrawBatch& b) { return a.nearest < b.nearest; });
    emit(items, scratch_transparent_, transparent_, true);
}

void DrawList::emit(const std::vector<DrawItem>& items, std::vector<Visible>& list,
                    std::vector<DrawBatch>& out, bool by_material) {
    for (const Visible& v : list) {
        const DrawItem& item = items[v.item];
        // Consecutive items with the same mesh and material share a batch; transparent ones only
        // when adjacent in depth order, which keeps the blending order right.
        const bool double_sided = !by_material && (v.key >> 40) != 0;
        const bool same = !out.empty() && out.back().mesh == item.mesh &&
                          out.back().double_sided == double_sided &&
                          out.back().submesh == item.submesh &&
                          (!by_material || out.back().material == item.material);
        if (!same) {
            DrawBatch b;
            b.mesh = item.mesh;
            // For shadow batches this is just the first caster's material; later ones may differ.
            b.material = item.material;
            b.submesh = item.submesh;
            b.first_instance = uint32_t(instances_.size());
            // Starting from the default 0 would beat every positive depth in the minimum below.
            b.nearest = v.near;
            b.double_sided = double_sided;
            out.push_back(b);
        }
        out.back().nearest = std::min(out.back().nearest, v.near);
        instances_.push_back(item_instances_[v.item]);
        ++out.back().instance_count;
    }
}

}  // namespace kv
