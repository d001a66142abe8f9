#pragma once
// MeshRenderer: draws a mesh asset with a list of materials (one per submesh). Disabled, or on an
// inactive object, it draws nothing. Materials are shared assets: set_material swaps which asset
// this renderer shows; it never edits the asset.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

class Material;
class Mesh;

class MeshRenderer : public Component {
public:
    std::shared_ptr<Mesh> mesh;                         // scene-set: a mesh asset path
    std::vector<std::shared_ptr<Material>> materials;   // scene-set: asset paths
    bool cast_shadows = true;                           // scene-set
    Vec4 color{1.0f};                                   // scene-set: per-renderer tint

    static void describe(TypeInfo<MeshRenderer>& t);

    /// The first material, or null.
    std::shared_ptr<Material> material() const;
    /// Replaces the first material (adds one when the list is empty).
    void set_material(std::shared_ptr<Material> m);
    /// Name of the first material ("" when none): scene logic compares materials by name.
    std::string material_name() const;
};
