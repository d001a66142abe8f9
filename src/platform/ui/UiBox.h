#pragma once
// UiBox: an axis-aligned rectangle given by its two corners (min has the smaller coordinates).
// Used both in canvas units (y up) and in screen pixels (y down); the caller says which.
#include <algorithm>

#include "platform/core/Math.h"

namespace kv {

struct UiBox {
    Vec2 min{0.0f};
    Vec2 max{0.0f};

    /// Width and height.
    Vec2 size() const { return max - min; }
    /// The middle point.
    Vec2 center() const { return (min + max) * 0.5f; }
    /// True when p lies inside or on the border.
    bool contains(const Vec2& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    /// True when the rectangle has no area.
    bool empty() const { return max.x <= min.x || max.y <= min.y; }
    /// The overlap of two rectangles (empty when they do not meet).
    UiBox intersect(const UiBox& o) const {
        UiBox r{glm::max(min, o.min), glm::min(max, o.max)};
        r.max = glm::max(r.max, r.min);
        return r;
    }
    /// The same rectangle with min and max ordered per axis (after a negative scale).
    UiBox normalized() const { return {glm::min(min, max), glm::max(min, max)}; }
};

}  // namespace kv
