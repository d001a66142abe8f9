#pragma once
// Thick lines as camera-facing ribbons, built on the CPU each frame (a few strips at most).
#include <vector>

#include "platform/render/RenderFrame.h"

namespace kv {

struct LineVertex {
    Vec3 position;
    Vec4 color;
};

class LineGeometry {
public:
    /// Appends a triangle list for every strip, each ribbon turned to face `camera_position`.
    static void build(const std::vector<LineStrip>& strips, const Vec3& camera_position,
                      std::vector<LineVertex>& out);
};

}  // namespace kv
