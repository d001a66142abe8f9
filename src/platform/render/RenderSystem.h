#pragma once
// RenderSystem: the scene's 3D pass. Each frame it walks the live renderers (active and enabled
// only), fills a RenderFrame (main camera, light, one item per submesh, blend weights, lines) and
// has the Renderer draw it; the renderer culls items against the camera and the shadow map's
// view and draws repeated meshes instanced. Meshes are uploaded once, on first sight, and taken
// as immutable afterwards; a material is re-read when its fields change (a tint set in code).
// Assets made at run time and dropped free their GPU side at the next sweep. Use it while a GL
// context is current.
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"
#include "platform/render/RenderFrame.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextureCache.h"

namespace kv {

class Material;
class Mesh;

class RenderSystem {
public:
    RenderSystem();
    ~RenderSystem();
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// Compiles shaders and makes GPU resources; textures resolve under `asset_root`.
    Status init(const std::string& asset_root, const RendererConfig& config = {});
    /// Fills frame() from the current world.
    void gather();
    /// Draws frame() into the bound framebuffer of width x height pixels.
    void draw(int width, int height);
    /// Soft or hard shadow edges (see Renderer::set_soft_shadows).
    void set_soft_shadows(bool soft) { renderer_->set_soft_shadows(soft); }
    /// What the last gather() found (tests, benchmarks).
    const RenderFrame& frame() const { return frame_; }
    /// Counts from the last draw().
    const RenderStats& stats() const { return renderer_->stats(); }
    /// Builds every mesh shading variant now (they are otherwise built on first use).
    Status build_all_variants() { return renderer_->build_all_variants(); }
    /// The textures (the UI pass shares them).
    TextureCache& textures() { return *textures_; }

private:
    MeshId mesh_id(const std::shared_ptr<Mesh>& mesh);
    MaterialId material_id(const std::shared_ptr<Material>& material);

    void sweep();

    template <typename T, typename Id>
    struct Upload {
        std::weak_ptr<T> asset;  // tells a freed asset from a new one at the same address
        Id id;
    };
    struct MaterialUpload : Upload<Material, MaterialId> {
        std::unique_ptr<Material> seen;  // the fields last given to the renderer
    };
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<Renderer> renderer_;
    std::unordered_map<const Mesh*, Upload<Mesh, MeshId>> meshes_;
    std::unordered_map<const Material*, MaterialUpload> materials_;
    std::vector<MaterialId> free_materials_;
    uint64_t gathers_ = 0;
    RenderFrame frame_;
};

}  // namespace kv
