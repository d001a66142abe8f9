#pragma once
// Image: a UI rectangle drawn as a sprite or a solid colour, optionally as a rounded panel or a
// nine-slice sprite, and optionally only partly (fill amount). The renderer draws the element's
// rect tinted by color.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/UiBox.h"

namespace kv {

class Image : public Component {
public:
    enum class FillMethod { none = 0, horizontal = 1, vertical = 2, radial360 = 3 };

    std::shared_ptr<Sprite> sprite;  // scene-set: null draws a solid colour
    Vec4 color{1.0f};  // scene-set: tint (rgba 0..1)
    FillMethod fill_method = FillMethod::none;  // scene-set
    // scene-set: where filling starts. Horizontal 0 left, 1 right; vertical 0 bottom, 1 top;
    // radial 0 bottom, 1 right, 2 top, 3 left.
    int fill_origin = 0;
    bool fill_clockwise = true;  // scene-set: radial direction as seen on screen
    bool rounded = false;  // scene-set: no sprite: draw as a panel with rounded corners
    float corner_radius = 16.0f;  // scene-set: corner radius in canvas units
    // scene-set: nine-slice border of the sprite in texels (left, top, right, bottom); the
    // corners keep their shape, one texel per canvas unit, as the rect stretches. Zero: stretch.
    Vec4 border{0.0f};
    bool preserve_aspect = false;  // scene-set: fit the sprite inside the rect without stretching
    bool raycast_target = true;  // scene-set: takes pointer presses (and blocks those below)

    static void describe(TypeInfo<Image>& t);

    /// Part shown, 0..1 (values set out of range, in code or data, read clamped).
    float fill_amount() const;
    /// Sets the part shown; clamped to 0..1.
    void set_fill_amount(float v);

    /// For a linear fill: the visible part of `rect` (screen pixels, y down) and, in `uv`, the
    /// matching part of the picture (0..1, origin at its top-left). The whole rect otherwise.
    UiBox linear_fill(const UiBox& rect, UiBox* uv) const;
    /// For a radial fill: the start angle in degrees (0 at 12 o'clock, growing clockwise on
    /// screen) and the signed sweep (positive clockwise), 360 * fill amount in size.
    void radial_fill(float& start_degrees, float& sweep_degrees) const;

private:
    float fill_amount_ = 1.0f;
};

}  // namespace kv
