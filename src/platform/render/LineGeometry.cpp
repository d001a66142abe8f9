/*
 * Turns each strip into a flat ribbon of triangles. For each point it finds a direction at right
 * angles to both the line and the view, steps half the width to either side, and then joins
 * neighbouring pairs into quads. Results are appended, so the caller clears the output when
 * starting anew.
 */
#include "platform/render/LineGeometry.h"

namespace kv {

namespace {

Vec3 safe_normalize(const Vec3& v, const Vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : fallback;
}

}  // namespace

void LineGeometry::build(const std::vector<LineStrip>& strips, const Vec3& camera_position,
                         std::vector<LineVertex>& out) {
    std::vector<Vec3> pts;
    std::vector<Vec3> left, right;
    for (const LineStrip& strip : strips) {
        pts.assign(strip.points.begin(), strip.points.end());
        // Repeating the first point adds the closing segment: 3 points become 4, which is why
        // closed asks for n > 3. A loop of two points stays an open line.
        if (strip.loop && pts.size() > 2) pts.push_back(pts.front());
        const size_t n = pts.size();
        if (n < 2 || strip.width <= 0) continue;
        const bool closed = strip.loop && n > 3;
        left.resize(n);
        right.resize(n);
        Vec3 last_side(1, 0, 0);
        for (size_t i = 0; i < n; ++i) {
            // Tangent through the neighbours smooths the joins; a closed strip wraps around.
            Vec3 prev = i > 0 ? pts[i - 1] : (closed ? pts[n - 2] : pts[i]);
            // In a closed strip the last point equals the first, so its next neighbour is pts[1];
            // pts[0] would be the same spot.
            Vec3 next = i + 1 < n ? pts[i + 1] : (closed ? pts[1] : pts[i]);
            const Vec3 tangent = safe_normalize(next - prev, Vec3(0, 0, 1));
            const Vec3 to_eye = camera_position - pts[i];
            // A line running straight at the eye has no sideways direction, so the previous
            // point's is kept.
            const Vec3 side = safe_normalize(glm::cross(tangent, to_eye), last_side);
            last_side = side;
            left[i] = pts[i] - side * (strip.width * 0.5f);
            right[i] = pts[i] + side * (strip.width * 0.5f);
        }
        for (size_t i = 0; i + 1 < n; ++i) {
            const LineVertex a{left[i], strip.color}, b{right[i], strip.color};
            const LineVertex c{right[i + 1], strip.color}, d{left[i + 1], strip.color};
            // Two triangles per segment: a strip of 5 points adds 4 * 6 = 24 vertices.
            out.insert(out.end(), {a, b, c, a, c, d});
        }
    }
}

}  // namespace kv
