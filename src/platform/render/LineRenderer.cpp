/*
 * Registers the polyline's fields, gives bounds-checked access to its points and keeps the live
 * list current as activation changes. Points are stored as given and turned into world space only
 * when world_position() is asked, so local ones follow the object.
 */
#include "platform/render/LineRenderer.h"

#include "platform/core/GameObject.h"

namespace kv {

void LineRenderer::describe(TypeInfo<LineRenderer>& t) {
    t.field("positions", &LineRenderer::positions)
        .field("width", &LineRenderer::width)
        .field("color", &LineRenderer::color)
        .field("loop", &LineRenderer::loop)
        .field("use_world_space", &LineRenderer::use_world_space);
}

void LineRenderer::set_position(int i, const Vec3& p) {
    if (i >= 0 && size_t(i) < positions.size()) positions[size_t(i)] = p;
}

Vec3 LineRenderer::world_position(int i) const {
    if (i < 0 || size_t(i) >= positions.size()) return Vec3(0.0f);
    const Vec3& p = positions[size_t(i)];
    if (use_world_space || !transform()) return p;
    // The w of 1 makes the matrix apply its translation as well as rotation and scale.
    return Vec3(transform()->local_to_world() * Vec4(p, 1.0f));
}

LiveList<LineRenderer>& LineRenderer::live() {
    return live_list<LineRenderer, &LineRenderer::live_index_>();
}

void LineRenderer::on_activation_changed(bool active) {
    live().update(this, active);
}

}  // namespace kv
