/*
 * Works out which part of an image shows, as geometry for a renderer. The linear fill cuts a
 * rectangle and its picture coordinates by the same fraction, and the radial fill gives a start
 * angle and a signed sweep.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <cmath>

namespace kv {

void Image::describe(TypeInfo<Image>& t) {
    t.field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("fill_method", &Image::fill_method)
        .field("fill_origin", &Image::fill_origin)
        .field("fill_clockwise", &Image::fill_clockwise)
        .field("fill_amount", &Image::fill_amount_)
        .field("rounded", &Image::rounded)
        .field("corner_radius", &Image::corner_radius)
        .field("border", &Image::border)
        .field("preserve_aspect", &Image::preserve_aspect)
        .field("raycast_target", &Image::raycast_target);
}

float Image::fill_amount() const {
    // Loaded data can bypass set_fill_amount, so reading clamps again. NaN is tested first because
    // clamp would let it through.
    if (std::isnan(fill_amount_)) return 0.0f;
    return std::clamp(fill_amount_, 0.0f, 1.0f);
}

void Image::set_fill_amount(float v) {
    fill_amount_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

// Cutting both boxes alike reveals the picture instead of squashing it. For a horizontal fill of
// 0.25 on x 100 to 300, origin 0 shows 100 to 150 with u 0 to 0.25, and origin 1 shows 250 to 300
// with u 0.75 to 1.
UiBox Image::linear_fill(const UiBox& rect, UiBox* uv) const {
    UiBox r = rect;
    UiBox t{{0.0f, 0.0f}, {1.0f, 1.0f}};
    const float a = fill_amount();
    const Vec2 size = rect.size();
    if (fill_method == FillMethod::horizontal) {
        if (fill_origin == 1) {
            r.min.x = rect.max.x - size.x * a;
            t.min.x = 1.0f - a;
        } else {
            r.max.x = rect.min.x + size.x * a;
            t.max.x = a;
        }
    } else if (fill_method == FillMethod::vertical) {
        // Screen y grows downwards: the bottom edge is max.y.
        if (fill_origin == 1) {
            r.max.y = rect.min.y + size.y * a;
            t.max.y = a;
        } else {
            r.min.y = rect.max.y - size.y * a;
            t.min.y = 1.0f - a;
        }
    }
    if (uv) *uv = t;
    return r;
}

void Image::radial_fill(float& start_degrees, float& sweep_degrees) const {
    static const float kStart[4] = {180.0f, 90.0f, 0.0f, 270.0f};
    // An origin out of range takes the nearest entry, so 7 reads as 3 and starts at 270.
    start_degrees = kStart[std::clamp(fill_origin, 0, 3)];
    sweep_degrees = 360.0f * fill_amount() * (fill_clockwise ? 1.0f : -1.0f);
}

}  // namespace kv
