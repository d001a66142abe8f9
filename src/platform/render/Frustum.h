#pragma once
// Six clip planes of a view-projection matrix, for culling bounding spheres and boxes.
#include "platform/core/Math.h"

namespace kv {

class Frustum {
public:
    Frustum() = default;
    /// Planes of a GL view-projection (clip z in -w..w); works for perspective and orthographic.
    explicit Frustum(const Mat4& view_projection);
    /// False only when the sphere lies wholly outside one plane.
    bool intersects_sphere(const Vec3& center, float radius) const;
    /// False only when the box lies wholly outside one plane.
    bool intersects_box(const Vec3& min, const Vec3& max) const;

private:
    Vec4 planes_[6]{};  // xyz inward normal (unit), w offset: inside when dot(n, p) + w >= 0
};

}  // namespace kv
