#pragma once
// RectLayout: where a UI element sits inside its parent's rectangle. Coordinates are canvas
// units with y up: anchors and pivot run 0..1 from the parent's bottom-left corner. The anchors
// mark two points of the parent's rectangle; the element's size is the distance between them
// plus size_delta, and its pivot sits at the anchors' pivot-weighted point plus the Transform's
// local position (x, y). The Transform's local scale (x, y) scales the element about its pivot,
// so move and scale tweens on a Transform work on UI as well. An element without a RectLayout
// fills its parent.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

class RectLayout : public Component {
public:
    Vec2 anchor_min{0.5f, 0.5f};  // scene-set
    Vec2 anchor_max{0.5f, 0.5f};  // scene-set
    Vec2 pivot{0.5f, 0.5f};  // scene-set
    Vec2 size_delta{100.0f, 100.0f};  // scene-set: size beyond the anchors' span, in units

    static void describe(TypeInfo<RectLayout>& t);

    /// Offset of the pivot from the anchors' reference point (the Transform's local x, y).
    Vec2 anchored_position() const;
    /// Moves the pivot relative to the anchors' reference point.
    void set_anchored_position(const Vec2& p);
    /// Sets both anchors at once (a point when min == max, a stretch otherwise).
    void set_anchors(const Vec2& min, const Vec2& max);
};

}  // namespace kv
