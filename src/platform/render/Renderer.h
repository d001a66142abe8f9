#pragma once
// The 3D pass: a shadow map for the directional light, instanced opaque batches, the sky
// gradient, transparent items back to front, then thick lines. Meshes and materials are
// registered once and referred to by id in each frame. Use it while its GL context is current.
#include <memory>

#include "platform/core/Result.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFrame.h"

namespace kv {

class TextureCache;

struct RendererConfig {
    int shadow_map_size = 512;
};

/// Counts from the last render(), for benchmarks and tests.
struct RenderStats {
    uint32_t draw_calls = 0;
    uint32_t instances = 0;  // drawn in the camera pass
    uint32_t culled = 0;  // items outside the camera's view
    uint32_t shadow_casters = 0;  // instances drawn into the shadow map
    uint64_t triangles = 0;  // camera pass
};

class Renderer {
public:
    /// Textures named by materials are loaded through `textures`, which must outlive this.
    explicit Renderer(TextureCache& textures);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// Compiles the shaders and makes the shadow map; the error names what failed. Mesh shading
    /// variants other than the plain lit one are built when a material first needs them.
    Status init(const RendererConfig& config = {});
    /// Builds every mesh shading variant now (checks that all of them compile on this context).
    Status build_all_variants();
    /// Uploads a mesh. An invalid mesh logs one error line and yields an id drawing nothing.
    MeshId add_mesh(const Mesh& mesh, const std::string& name = "mesh");
    /// Replaces a mesh's data, keeping its id.
    void update_mesh(MeshId id, const Mesh& mesh);
    /// Frees a mesh; items still naming it draw nothing. Ids are never reused.
    void remove_mesh(MeshId id);
    /// Registers a material (its texture is loaded now).
    MaterialId add_material(const Material& material);
    /// Replaces a registered material.
    void update_material(MaterialId id, const Material& material);
    /// A registered material, or the fallback for an unknown id.
    const Material& material(MaterialId id) const;
    /// Draws the frame into the bound framebuffer, whose size is width x height pixels.
    void render(const RenderFrame& frame, int width, int height);
    /// Soft shadow edges (four blended depth tests per pixel, the default) or hard ones (one
    /// test: cheaper on software GL); applied from the next render().
    void set_soft_shadows(bool soft);
    /// Counts from the last render().
    const RenderStats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
