#pragma once
// Camera: the scene's view. The first enabled camera tagged "MainCamera" is the main one; it
// is what the window shows and what screen-to-world mapping uses. Screen points are pixels with
// y down, z the distance from the camera.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"

class Camera : public Component {
public:
    float field_of_view = 60.0f;  // scene-set: vertical, degrees
    float near_clip = 0.3f;       // scene-set
    float far_clip = 400.0f;      // scene-set

    static void describe(TypeInfo<Camera>& t);

    /// The main camera, or null.
    static Camera* main();
    /// World point at pixel (x, y) and distance z in front of the camera, for the current
    /// screen size (Input::screen_size()).
    Vec3 screen_to_world_point(const Vec3& screen) const;
    /// Pixel (x, y) of a world point and its distance along the view axis as z.
    Vec3 world_to_screen_point(const Vec3& world) const;
};
