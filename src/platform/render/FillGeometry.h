#pragma once
// The part of an image shown by its fill amount, as triangles in the unit square
// (x right, y down). Origins use the usual editor numbering, so scene data can keep them.
#include <vector>

#include "platform/core/Math.h"

namespace kv {

enum class ImageFillMethod { horizontal, vertical, radial_360 };

struct ImageFill {
    ImageFillMethod method = ImageFillMethod::horizontal;
    // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top;
    // radial_360: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
    int origin = 0;
    float amount = 1.0f;  // 0..1
    bool clockwise = true;  // radial_360 only, as seen on screen
};

class FillGeometry {
public:
    /// Appends the filled part as a triangle list in unit-square coordinates.
    static void triangles(const ImageFill& fill, std::vector<Vec2>& out);
};

}  // namespace kv
