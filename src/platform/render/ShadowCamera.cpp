#include "platform/render/ShadowCamera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace kv {

ShadowCamera ShadowCamera::fit(const CameraView& camera, float aspect,
                               const DirectionalLight& light, int resolution) {
    const float near_d = camera.near_plane;
    const float far_d = std::max(std::min(camera.far_plane, light.shadow_distance), near_d + 0.1f);
    const float t = std::tan(glm::radians(camera.fov_y_degrees) * 0.5f);
    const Vec3 f = camera.forward(), r = camera.right(), u = camera.up();

    // A sphere around the frustum slice: its size does not change as the camera turns.
    const Vec3 centre = camera.position + f * ((near_d + far_d) * 0.5f);
    float radius = 0;
    for (float d : {near_d, far_d})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                const Vec3 corner =
                    camera.position + f * d + r * (sx * t * aspect * d) + u * (sy * t * d);
                radius = std::max(radius, glm::length(corner - centre));
            }
    radius = std::ceil(radius * 16.0f) / 16.0f;

    Vec3 dir =
        glm::length(light.direction) > 1e-6f ? glm::normalize(light.direction) : Vec3(0, -1, 0);
    const Vec3 up = std::abs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Mat4 rotation = glm::lookAt(Vec3(0.0f), dir, up);

    // Snap the centre to whole texels in light space.
    const float texel = 2.0f * radius / float(resolution);
    Vec3 ls = Vec3(rotation * Vec4(centre, 1.0f));
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;

    // Casters up to this far behind the covered sphere (towards the light) still throw shadows.
    const float behind = std::max(radius, 60.0f);
    const Mat4 view = glm::translate(Mat4(1.0f), Vec3(-ls.x, -ls.y, -ls.z)) * rotation;
    const Mat4 proj = glm::ortho(-radius, radius, -radius, radius, -behind, radius);

    ShadowCamera s;
    s.view_projection = proj * view;
    s.texel_size = texel;
    return s;
}

}  // namespace kv
