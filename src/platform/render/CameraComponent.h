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

namespace kv {

class Camera : public Component {
public:
    float field_of_view = 60.0f;  // scene-set: vertical, degrees
    float near_clip = 0.3f;  // scene-set
    float far_clip = 400.0f;  // scene-set
    // What the camera shows behind everything: a sky gradient, and fog in the sky's horizon
    // colour from fog_start to fog_end (distance from the camera).
    Vec3 sky_top{0.33f, 0.62f, 0.95f};  // scene-set
    Vec3 sky_horizon{0.80f, 0.90f, 0.98f};  // scene-set
    Vec3 sky_bottom{0.58f, 0.76f, 0.93f};  // scene-set: below the horizon
    bool fog = true;  // scene-set
    float fog_start = 40.0f;  // scene-set
    float fog_end = 160.0f;  // scene-set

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
    /// Writes the camera's view, sky and fog into a frame.
    void fill_frame(struct RenderFrame& frame) const;

protected:
    void on_activation_changed(bool active) override;

private:
    int live_index_ = -1;
    static LiveList<Camera>& live();
};

}  // namespace kv
