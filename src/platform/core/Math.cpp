/*
 * Builds and reads rotations and does small vector, float and int arithmetic, with no state kept
 * between calls. from_euler_degrees and to_euler_degrees must agree on the y * x * z order, since
 * the second reads its angles from matrix terms that hold only for that product.
 */
#include "platform/core/Math.h"

#include <climits>

#include <cmath>

namespace kv {

namespace math {

Quat from_euler_degrees(const Vec3& e) {
    const Vec3 r = glm::radians(e);
    const Quat qx = glm::angleAxis(r.x, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(r.y, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(r.z, Vec3(0, 0, 1));
    return qy * qx * qz;
}

static float wrap360(float deg) {
    float d = std::fmod(deg, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
    if (d < 0) d += 360.0f;
    // Rounding noise just below zero, such as -0.0001, would otherwise read as nearly 360.
    if (d >= 359.9995f) d = 0.0f;
    return d;
}

Vec3 to_euler_degrees(const Quat& q) {
    // Inverse of from_euler_degrees (y * x * z order).
    const Mat4 m = glm::mat4_cast(glm::normalize(q));
    float x, y, z;
    const float sx = -m[2][1];
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(glm::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // At x = ±90 degrees y and z turn about the same axis, so z is set to 0 and y takes the
        // whole turn: (90, 30, 10) comes back as (90, 20, 0).
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return Vec3(wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z)));
}

Vec3 move_towards(const Vec3& from, const Vec3& to, float max_step) {
    const Vec3 d = to - from;
    const float len = glm::length(d);
    // The zero test also prevents a division by zero when max_step is negative.
    if (len <= max_step || len == 0.0f) return to;
    return from + d / len * max_step;
}

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * glm::clamp(t, 0.0f, 1.0f);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * glm::clamp(t, 0.0f, 1.0f);
}

Quat look_rotation(const Vec3& forward, const Vec3& up) {
    if (glm::length(forward) < 1e-6f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forward);
    Vec3 r = glm::cross(up, f);
    // Forward parallel to up leaves no sideways direction; with up at +y, the x axis is
    // perpendicular to both.
    if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

float distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

int saturating_add(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum)) return sum;
    // Only operands of the same sign can overflow, so the sign of b tells which limit was passed.
    return b > 0 ? INT_MAX : INT_MIN;
}

}  // namespace math

}  // namespace kv
