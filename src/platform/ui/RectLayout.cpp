/*
 * Registers the layout fields under their scene names and reads or writes the element's offset
 * straight through its Transform, so no second copy of the position can drift from it.
 */
#include "platform/ui/RectLayout.h"

#include "platform/core/Transform.h"

namespace kv {

void RectLayout::describe(TypeInfo<RectLayout>& t) {
    t.field("anchor_min", &RectLayout::anchor_min)
        .field("anchor_max", &RectLayout::anchor_max)
        .field("pivot", &RectLayout::pivot)
        .field("size_delta", &RectLayout::size_delta);
}

Vec2 RectLayout::anchored_position() const {
    const Vec3& p = transform()->local_position();
    return {p.x, p.y};
}

void RectLayout::set_anchored_position(const Vec2& p) {
    const Vec3& old = transform()->local_position();
    // Depth is kept; only x and y belong to the layout.
    transform()->set_local_position(Vec3(p.x, p.y, old.z));
}

void RectLayout::set_anchors(const Vec2& min, const Vec2& max) {
    anchor_min = min;
    anchor_max = max;
}

}  // namespace kv
