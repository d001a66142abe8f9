/*
 * Converts between world space and screen pixels for a perspective camera. Projection to the
 * screen goes through the GL matrices, while the way back is built directly from the camera axes
 * and field of view, so both must keep the same conventions.
 */
#include "platform/render/CameraView.h"

#include <glm/gtc/matrix_transform.hpp>

namespace kv {

Vec3 CameraView::forward() const {
    return glm::normalize(rotation * Vec3(0, 0, 1));
}

Vec3 CameraView::right() const {
    return glm::normalize(rotation * Vec3(1, 0, 0));
}

Vec3 CameraView::up() const {
    return glm::normalize(rotation * Vec3(0, 1, 0));
}

Mat4 CameraView::view_matrix() const {
    // Our +z forward is GL's -z, so mirror z after moving into camera space.
    const Mat4 world =
        glm::translate(Mat4(1.0f), position) * glm::mat4_cast(glm::normalize(rotation));
    // A point 5 units ahead has local z +5 and becomes -5 here. The mirror also reverses triangle
    // winding.
    return glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(world);
}

Mat4 CameraView::projection_matrix(float aspect) const {
    // A zero, negative or NaN aspect falls back to 1.
    return glm::perspective(glm::radians(fov_y_degrees), aspect > 0 ? aspect : 1.0f, near_plane,
                            far_plane);
}

Mat4 CameraView::view_projection(float aspect) const {
    return projection_matrix(aspect) * view_matrix();
}

Vec3 CameraView::world_to_screen(const Vec3& world, const Vec2& screen_size) const {
    const Vec4 clip = view_projection(screen_size.x / screen_size.y) * Vec4(world, 1.0f);
    const float depth = glm::dot(world - position, forward());
    // In the camera's own plane w is zero and the division has no result, so the screen centre
    // stands in. Behind the camera w is negative and the pixel comes out mirrored, so check z
    // first.
    if (std::abs(clip.w) < 1e-12f) return Vec3(screen_size * 0.5f, depth);
    const Vec2 ndc = Vec2(clip) / clip.w;
    return Vec3((ndc.x * 0.5f + 0.5f) * screen_size.x, (0.5f - ndc.y * 0.5f) * screen_size.y,
                depth);
}

Vec3 CameraView::screen_to_world(const Vec3& screen, const Vec2& screen_size) const {
    const float aspect = screen_size.x / screen_size.y;
    const float half_h = std::tan(glm::radians(fov_y_degrees) * 0.5f);
    const float ndc_x = screen.x / screen_size.x * 2.0f - 1.0f;
    const float ndc_y = 1.0f - screen.y / screen_size.y * 2.0f;
    const float z = screen.z;
    // On an 800x600 screen at 60 degrees, pixel (800, 300) with z 10 has ndc (1, 0) and lands
    // about 7.7 right and 10 forward.
    return position + right() * (ndc_x * half_h * aspect * z) + up() * (ndc_y * half_h * z) +
           forward() * z;
}

Ray CameraView::screen_ray(const Vec2& screen, const Vec2& screen_size) const {
    const Vec3 p = screen_to_world(Vec3(screen, 1.0f), screen_size);
    return Ray{position, glm::normalize(p - position)};
}

}  // namespace kv
