/*
 * Turns a combined matrix into six inward-facing planes and tests spheres and boxes against them
 * one plane at a time. A shape near a frustum corner can lie outside yet behind no single plane,
 * so true means only that it may be visible.
 */
#include "platform/render/Frustum.h"

namespace kv {

Frustum::Frustum(const Mat4& m) {
    // Rows of the matrix; glm stores columns.
    const Vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Clip space keeps -w <= x, that is x + w >= 0, so the first plane is row 3 plus row 0.
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    for (Vec4& p : planes_) {
        // Dividing all four components by the normal's length makes dot + w a true distance, which
        // the sphere test compares with a radius.
        const float len = glm::length(Vec3(p));
        if (len > 0) p /= len;
    }
}

bool Frustum::intersects_sphere(const Vec3& c, float radius) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), c) + p.w < -radius) return false;
    return true;
}

bool Frustum::intersects_box(const Vec3& mn, const Vec3& mx) const {
    for (const Vec4& p : planes_) {
        // The box corner furthest along the plane normal.
        const Vec3 v(p.x >= 0 ? mx.x : mn.x, p.y >= 0 ? mx.y : mn.y, p.z >= 0 ? mx.z : mn.z);
        if (glm::dot(Vec3(p), v) + p.w < 0) return false;
    }
    return true;
}

}  // namespace kv
