#pragma once
// Camera: the scene's view. The main camera is the first active, enabled camera tagged
// "MainCamera" (or, when none is tagged, the first active, enabled camera); it is what the
// window shows and what screen-to-world mapping uses. Screen points are pixels with y down and
// the origin at the top-left, z the distance in front of the camera. The mappings use the
// current screen size (Input::screen_size()), so they work headless too.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/CameraView.h"
#include "platform/render/LiveList.h"

class Camera : public Component {
public:
    float field_of_view = 60.0f;  // scene-set: vertical, degrees
    float near_clip = 0.3f;  // scene-set
    float far_clip = 400.0f;  // scene-set

    static void describe(TypeInfo<Camera>& t);

    /// The main camera, or null.
    static Camera* main();
    /// World point at pixel (x, y) and distance z in front of the camera, for the current
    /// screen size (Input::screen_size()).
    Vec3 screen_to_world_point(const Vec3& screen) const;
    /// Pixel (x, y) of a world point and its distance along the view axis as z.
    Vec3 world_to_screen_point(const Vec3& world) const;
    /// The ray from the camera through a pixel.
    Ray screen_point_to_ray(const Vec2& screen) const;
    /// The view this camera gives now (its transform's pose and its lens).
    CameraView view() const;

protected:
    void on_activation_changed(bool active) override;

private:
    int live_index_ = -1;
    static LiveList<Camera>& live();
};
