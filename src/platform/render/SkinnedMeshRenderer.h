#pragma once
// SkinnedMeshRenderer: a mesh renderer whose mesh carries blend shapes. Weights run 0..100, as
// in the modelling tools. Blend shape 0 of a racer's torso is the mass shape: its mesh is the
// heavy body and the shape slims it, so 100 is slim and the body widens as the weight falls
// toward 0 (see assets/meshes/torso.json).
#include <vector>

#include "platform/render/MeshRenderer.h"

namespace kv {

class SkinnedMeshRenderer : public MeshRenderer {
public:
    std::vector<float> blend_weights;  // scene-set: starting weights, by shape index

    static void describe(TypeInfo<SkinnedMeshRenderer>& t);

    /// Weight of blend shape i (0 for a shape with no weight set).
    float get_blend_shape_weight(int i) const;
    /// Sets blend shape i; the list grows as needed. Values are kept as given (not clamped).
    void set_blend_shape_weight(int i, float w);
    /// Shape 0's weight, clamped to 0..100 for drawing.
    float draw_blend_weight() const override;
};

}  // namespace kv
