#pragma once
// A perspective camera and its mappings between world and screen. Pure math, no GL, so tests and
// game code (touch picking) can use it anywhere.
//
// Conventions: the camera looks along its local +z with +y up and +x right. Screen positions are
// pixels with the origin at the top-left corner and y growing downwards; a screen point's z is its
// distance in front of the camera along the forward axis.
#include "platform/core/Math.h"

namespace kv {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

struct CameraView {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fov_y_degrees = 60.0f;  // vertical field of view
    float near_plane = 0.3f;
    float far_plane = 1000.0f;

    /// Unit forward (+z) axis in world space.
    Vec3 forward() const;
    /// Unit right (+x) axis in world space.
    Vec3 right() const;
    /// Unit up (+y) axis in world space.
    Vec3 up() const;
    /// World to GL view space (which looks down -z).
    Mat4 view_matrix() const;
    /// GL projection for this aspect ratio (width / height).
    Mat4 projection_matrix(float aspect) const;
    /// Projection times view.
    Mat4 view_projection(float aspect) const;
    /// World point to screen pixels; z is the distance in front of the camera (<= 0: behind it).
    Vec3 world_to_screen(const Vec3& world, const Vec2& screen_size) const;
    /// Screen pixel plus distance in front of the camera (z) to a world point.
    Vec3 screen_to_world(const Vec3& screen, const Vec2& screen_size) const;
    /// The ray from the camera through a screen pixel.
    Ray screen_ray(const Vec2& screen, const Vec2& screen_size) const;
};

}  // namespace kv
