#include "platform/render/FillGeometry.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr float kTwoPi = 6.28318530717958f;

void add_rect(std::vector<Vec2>& out, Vec2 a, Vec2 b) {
    out.insert(out.end(), {a, Vec2(b.x, a.y), b, a, b, Vec2(a.x, b.y)});
}

// Where the ray from the centre at `angle` (y up) leaves the square [-1, 1]^2, mapped into the
// unit square with y down.
Vec2 edge_point(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float k = 1.0f / std::max(std::abs(c), std::abs(s));
    return Vec2((c * k + 1.0f) * 0.5f, (1.0f - s * k) * 0.5f);
}

float wrap(float a) {
    a = std::fmod(a, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

}  // namespace

void FillGeometry::triangles(const ImageFill& fill, std::vector<Vec2>& out) {
    const float amount = std::clamp(fill.amount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    if (fill.method == ImageFillMethod::horizontal) {
        if (fill.origin == 1)
            add_rect(out, Vec2(1.0f - amount, 0), Vec2(1, 1));
        else
            add_rect(out, Vec2(0, 0), Vec2(amount, 1));
        return;
    }
    if (fill.method == ImageFillMethod::vertical) {
        if (fill.origin == 1)
            add_rect(out, Vec2(0, 0), Vec2(1, amount));
        else
            add_rect(out, Vec2(0, 1.0f - amount), Vec2(1, 1));
        return;
    }
    // Radial: a fan from the centre along the square's edge, through every corner it passes.
    static const float kStart[4] = {-kTwoPi / 4, 0.0f, kTwoPi / 4, kTwoPi / 2};
    const float start = kStart[std::clamp(fill.origin, 0, 3)];
    // On screen (y down) clockwise runs towards smaller y-up angles.
    const float sign = fill.clockwise ? -1.0f : 1.0f;
    const float sweep = amount * kTwoPi;
    float corners[4];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        const float corner = kTwoPi / 8 + float(k) * kTwoPi / 4;
        const float along = wrap(sign * (corner - start));
        if (along > 0.0f && along < sweep) corners[count++] = along;
    }
    std::sort(corners, corners + count);
    std::vector<Vec2> rim;
    rim.push_back(edge_point(start));
    for (int i = 0; i < count; ++i) rim.push_back(edge_point(start + sign * corners[i]));
    rim.push_back(edge_point(start + sign * sweep));
    const Vec2 centre(0.5f, 0.5f);
    for (size_t i = 0; i + 1 < rim.size(); ++i) out.insert(out.end(), {centre, rim[i], rim[i + 1]});
}

}  // namespace kv
