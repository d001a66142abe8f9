#include "platform/render/SkyGeometry.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace sky {

Vec3 color(const SkyGradient& sky, float height) {
    if (height >= 0.0f) return glm::mix(sky.horizon, sky.top, std::pow(height, 0.6f));
    // With kGroundFade at 4, a height of -0.125 is halfway to the ground colour and -0.25 or lower
    // is fully ground.
    return glm::mix(sky.horizon, sky.ground, std::min(-height * kGroundFade, 1.0f));
}

void build(const Mat4& inverse_view_proj, const SkyGradient& sky, std::vector<SkyVertex>& out) {
    // The view direction through each grid point, from the near to the far plane.
    SkyVertex grid[kRows + 1][kColumns + 1];
    bool flat_row[kRows + 1];  // every point of this grid row has the ground colour
    for (int r = 0; r <= kRows; ++r) {
        flat_row[r] = true;
        for (int c = 0; c <= kColumns; ++c) {
            const Vec2 p(float(c) / float(kColumns) * 2.0f - 1.0f,
                         float(r) / float(kRows) * 2.0f - 1.0f);
            const Vec4 far_point = inverse_view_proj * Vec4(p, 1.0f, 1.0f);
            const Vec4 near_point = inverse_view_proj * Vec4(p, -1.0f, 1.0f);
            // Subtracting the two unprojected points cancels the camera position, leaving only the
            // direction.
            const Vec3 dir = Vec3(far_point) / far_point.w - Vec3(near_point) / near_point.w;
            const float len = glm::length(dir);
            const float h = len > 0.0f ? dir.y / len : 0.0f;
            grid[r][c] = SkyVertex{p, color(sky, h)};
            if (h * kGroundFade > -1.0f) flat_row[r] = false;
        }
    }
    for (int r = 0; r < kRows; ++r) {
        // Both edges must be flat: a cell with one flat edge still blends towards another colour.
        if (flat_row[r] && flat_row[r + 1]) continue;  // the clear colour shows it exactly
        for (int c = 0; c < kColumns; ++c) {
            const SkyVertex& a = grid[r][c];
            const SkyVertex& b = grid[r][c + 1];
            const SkyVertex& d = grid[r + 1][c];
            const SkyVertex& e = grid[r + 1][c + 1];
            // Both triangles run counter-clockwise on screen, sharing the diagonal a-e.
            out.insert(out.end(), {a, b, e, a, e, d});
        }
    }
}

}  // namespace sky

}  // namespace kv
