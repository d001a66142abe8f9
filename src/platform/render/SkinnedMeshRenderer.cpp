/*
 * Keeps blend weights in a list that grows on write and reads as 0 outside its range; drawing
 * takes shape 0 alone.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "platform/render/Material.h"
#include "platform/geometry/Mesh.h"

namespace kv {

void SkinnedMeshRenderer::describe(TypeInfo<SkinnedMeshRenderer>& t) {
    describe_fields(t);
    t.field("blend_weights", &SkinnedMeshRenderer::blend_weights);
}

float SkinnedMeshRenderer::get_blend_shape_weight(int i) const {
    return i >= 0 && size_t(i) < blend_weights.size() ? blend_weights[size_t(i)] : 0.0f;
}

void SkinnedMeshRenderer::set_blend_shape_weight(int i, float w) {
    // A negative index would turn into a huge size_t in the resize below.
    if (i < 0) return;
    if (size_t(i) >= blend_weights.size()) blend_weights.resize(size_t(i) + 1, 0.0f);
    blend_weights[size_t(i)] = w;
}

float SkinnedMeshRenderer::draw_blend_weight() const {
    // An empty list draws as 0, a stored 130 as 100.
    return std::clamp(get_blend_shape_weight(0), 0.0f, 100.0f);
}

}  // namespace kv
