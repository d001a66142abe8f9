#pragma once
// MeshRenderer: draws a mesh asset with a list of materials (one per submesh). Disabled, or on an
// inactive object, it draws nothing. Materials are shared assets: set_material swaps which asset
// this renderer shows; it never edits the asset. A renderer with no material, or a missing
// mesh, shows the magenta fallback.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/LiveList.h"

namespace kv {

class Material;
class Mesh;

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // scene-set: a mesh asset path
    std::vector<std::shared_ptr<Material>> materials;  // scene-set: asset paths
    bool cast_shadows = true;  // scene-set
    Vec4 color{1.0f};  // scene-set: per-renderer tint

    static void describe(TypeInfo<MeshRenderer>& t);
    /// The scene-set fields, for this type and the types derived from it (instantiate where
    /// Mesh and Material are complete).
    template <typename T>
    static void describe_fields(TypeInfo<T>& t) {
        t.field("mesh", static_cast<std::shared_ptr<Mesh> T::*>(&MeshRenderer::mesh))
            .field("materials", static_cast<std::vector<std::shared_ptr<Material>> T::*>(
                                    &MeshRenderer::materials))
            .field("cast_shadows", static_cast<bool T::*>(&MeshRenderer::cast_shadows))
            .field("color", static_cast<Vec4 T::*>(&MeshRenderer::color));
    }

    /// The first material, or null.
    std::shared_ptr<Material> material() const;
    /// Replaces the first material (adds one when the list is empty).
    void set_material(std::shared_ptr<Material> m);
    /// Name of the first material ("" when none): scene logic compares materials by name.
    std::string material_name() const;
    /// Weight (0..100) the renderer passes to its mesh's blend shape; 0 for plain meshes.
    virtual float draw_blend_weight() const { return 0.0f; }

    /// Every active, enabled mesh renderer of the current world (skinned ones included), for
    /// the render system.
    static LiveList<MeshRenderer>& live();

protected:
    void on_activation_changed(bool active) override;

private:
    int live_index_ = -1;
};

}  // namespace kv
