/*
 * Turns the scene's live components into one RenderFrame and hands it to the Renderer. gather()
 * fills the frame from the main camera, the main light and the live mesh and line renderers, and
 * draw() then renders whatever the last gather() left. On the way, mesh_id and material_id map
 * shared assets to renderer ids, uploading on first sight. Both maps are keyed by raw address and
 * hold weak pointers, so they keep no asset alive; sweep() clears out the expired entries. init()
 * must come before gather() or draw(), since it creates the renderer.
 */
#include "platform/render/RenderSystem.h"

#include "platform/core/GameObject.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/Light.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/MeshRenderer.h"

namespace kv {

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() {
    renderer_.reset();  // before the textures it draws with
}

Status RenderSystem::init(const std::string& asset_root, const RendererConfig& config) {
    textures_ = std::make_unique<TextureCache>();
    textures_->set_asset_root(asset_root);
    renderer_ = std::make_unique<Renderer>(*textures_);
    return renderer_->init(config);
}

MeshId RenderSystem::mesh_id(const std::shared_ptr<Mesh>& mesh) {
    auto it = meshes_.find(mesh.get());
    // An address alone proves nothing, because a new mesh can be allocated where a freed one
    // lived. The weak pointer must still lead to this very mesh; otherwise the old upload is
    // removed and the entry overwritten.
    if (it != meshes_.end() && it->second.asset.lock() == mesh) return it->second.id;
    if (it != meshes_.end()) renderer_->remove_mesh(it->second.id);
    const MeshId id = renderer_->add_mesh(*mesh, mesh->name);
    meshes_[mesh.get()] = {mesh, id};
    return id;
}

namespace {

// Compares the fields that count as a visible change. An edit to another field, such as the name,
// causes no upload.
bool same_look(const Material& a, const Material& b) {
    return a.color == b.color && a.texture == b.texture && a.tint == b.tint &&
           a.tiling == b.tiling && a.offset == b.offset && a.unlit == b.unlit &&
           a.transparent == b.transparent && a.double_sided == b.double_sided &&
           a.cast_shadows == b.cast_shadows && a.receive_shadows == b.receive_shadows;
}

}  // namespace

MaterialId RenderSystem::material_id(const std::shared_ptr<Material>& material) {
    if (!material) return MaterialId{};  // the fallback
    // Creates an empty entry on first sight; a null `seen` marks it as having no id yet.
    MaterialUpload& u = materials_[material.get()];
    if (u.seen && u.asset.lock() == material) {
        if (!same_look(*u.seen, *material)) {
            renderer_->update_material(u.id, *material);
            *u.seen = *material;
        }
        return u.id;
    }
    if (!u.seen) {
        if (!free_materials_.empty()) {
            u.id = free_materials_.back();
            free_materials_.pop_back();
        } else {
            u.id = renderer_->add_material(*material);
        }
        u.seen = std::make_unique<Material>(*material);
    } else {
        *u.seen = *material;  // a new material where a dropped one lived
    }
    // Needed for a recycled id or a reused address, whose renderer slot still holds the previous
    // material's fields.
    renderer_->update_material(u.id, *material);
    u.asset = material;
    return u.id;
}

void RenderSystem::sweep() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.asset.expired()) {
            renderer_->remove_mesh(it->second.id);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = materials_.begin(); it != materials_.end();) {
        if (it->second.asset.expired()) {
            // The id is parked rather than removed, and material_id hands it out again before
            // asking for a new slot.
            free_materials_.push_back(it->second.id);
            it = materials_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderSystem::gather() {
    // Sweeping comes before the lists are refilled, so no item gathered below can name a mesh
    // removed here.
    if (++gathers_ % 120 == 0) sweep();
    RenderFrame& f = frame_;
    f.clear_lists();
    // Resetting to defaults first keeps last frame's camera, sky, fog and ambient from lingering
    // when the main camera is gone.
    const RenderFrame defaults;
    f.camera = defaults.camera;
    f.sky = defaults.sky;
    f.fog = defaults.fog;
    f.ambient = defaults.ambient;
    if (const Camera* cam = Camera::main()) cam->fill_frame(f);

    f.light = DirectionalLight{};
    if (const Light* l = Light::main()) {
        f.light.direction = l->direction();
        f.light.color = l->color;
        f.light.intensity = l->intensity;
        f.light.shadows = l->shadows;
        f.light.shadow_strength = l->shadow_strength;
        f.light.shadow_distance = l->shadow_distance;
        // Runs after the camera's fill, so the light's ambient colours win.
        f.ambient.sky = l->ambient_sky;
        f.ambient.ground = l->ambient_ground;
    }

    MeshRenderer::live().for_each([&](MeshRenderer* r) {
        if (!r->mesh) return;
        const MeshId mesh = mesh_id(r->mesh);
        DrawItem item;
        item.mesh = mesh;
        item.model = r->transform()->local_to_world();
        item.blend_weight = r->draw_blend_weight();
        item.color = r->color;
        item.cast_shadows = r->cast_shadows;
        const uint32_t submeshes = r->mesh->submesh_count();
        for (uint32_t s = 0; s < submeshes; ++s) {
            item.submesh = s;
            // Extra submeshes reuse the last material; a missing mesh shows the fallback.
            const size_t n = r->materials.size();
            // With 2 materials, submesh 2 takes index min(2, 1) = 1. The n == 0 test also guards n
            // - 1, which would wrap round.
            item.material = r->mesh->missing || n == 0
                                ? MaterialId{}
                                : material_id(r->materials[std::min<size_t>(s, n - 1)]);
            f.items.push_back(item);
        }
    });

    LineRenderer::live().for_each([&](LineRenderer* l) {
        if (l->position_count() < 2) return;
        LineStrip strip;
        strip.points.reserve(size_t(l->position_count()));
        for (int i = 0; i < l->position_count(); ++i) strip.points.push_back(l->world_position(i));
        strip.width = l->width;
        strip.color = l->color;
        strip.loop = l->loop;
        f.lines.push_back(std::move(strip));
    });
}

void RenderSystem::draw(int width, int height) {
    renderer_->render(frame_, width, height);
}

}  // namespace kv
