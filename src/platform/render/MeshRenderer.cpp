/*
 * Keeps the first material slot readable and replaceable, and reports activation changes to the
 * live list that RenderSystem::gather walks each frame.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Material.h"
#include "platform/geometry/Mesh.h"

namespace kv {

void MeshRenderer::describe(TypeInfo<MeshRenderer>& t) {
    describe_fields(t);
}

std::shared_ptr<Material> MeshRenderer::material() const {
    return materials.empty() ? nullptr : materials.front();
}

void MeshRenderer::set_material(std::shared_ptr<Material> m) {
    // Touches slot 0 alone, so the materials of later submeshes stay as they are.
    if (materials.empty())
        materials.push_back(std::move(m));
    else
        materials.front() = std::move(m);
}

std::string MeshRenderer::material_name() const {
    const auto m = material();
    return m ? m->name : std::string();
}

LiveList<MeshRenderer>& MeshRenderer::live() {
    return live_list<MeshRenderer, &MeshRenderer::live_index_>();
}

void MeshRenderer::on_activation_changed(bool active) {
    live().update(this, active);
}

}  // namespace kv
