/*
 * Supplies the scene's camera settings to rendering and picking. Active cameras enter a shared
 * live list through the activation callback, and the main camera is chosen from that list on
 * demand. Every mapping builds a fresh view from the transform and lens fields, so changes to them
 * take effect on the next call.
 */
#include "platform/render/CameraComponent.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/RenderFrame.h"

#include <algorithm>

namespace kv {

void Camera::describe(TypeInfo<Camera>& t) {
    t.field("field_of_view", &Camera::field_of_view)
        .field("near_clip", &Camera::near_clip)
        .field("far_clip", &Camera::far_clip)
        .field("sky_top", &Camera::sky_top)
        .field("sky_horizon", &Camera::sky_horizon)
        .field("sky_bottom", &Camera::sky_bottom)
        .field("fog", &Camera::fog)
        .field("fog_start", &Camera::fog_start)
        .field("fog_end", &Camera::fog_end);
}

LiveList<Camera>& Camera::live() {
    return live_list<Camera, &Camera::live_index_>();
}

void Camera::on_activation_changed(bool active) {
    live().update(this, active);
}

Camera* Camera::main() {
    // Lowest instance id wins, so the choice does not depend on activation order.
    Camera* tagged = nullptr;
    // Tracks the lowest id overall as a fallback beside the lowest tagged id. With untagged camera
    // 3 and tagged cameras 9 and 7, the result is 7; without the tags it would be 3.
    Camera* any = nullptr;
    live().for_each([&](Camera* c) {
        if (!any || c->instance_id() < any->instance_id()) any = c;
        if (c->game_object()->compare_tag("MainCamera") &&
            (!tagged || c->instance_id() < tagged->instance_id()))
            tagged = c;
    });
    return tagged ? tagged : any;
}

CameraView Camera::view() const {
    CameraView v;
    // Without a transform the view keeps its defaults, the origin and identity rotation.
    if (const Transform* t = transform()) {
        v.position = t->position();
        v.rotation = t->rotation();
    }
    v.fov_y_degrees = field_of_view;
    v.near_plane = near_clip;
    v.far_plane = far_clip;
    return v;
}

void Camera::fill_frame(RenderFrame& f) const {
    f.camera = view();
    f.sky.top = sky_top;
    f.sky.horizon = sky_horizon;
    f.sky.ground = sky_bottom;
    f.fog.enabled = fog;
    f.fog.color = sky_horizon;  // far objects melt into the horizon
    f.fog.start = fog_start;
    // Keeps the fog range from being empty or reversed: start 40 with end 30 gives an end of
    // 40.01.
    f.fog.end = std::max(fog_end, fog_start + 0.01f);
}

Vec3 Camera::screen_to_world_point(const Vec3& screen) const {
    return view().screen_to_world(screen, Input::screen_size());
}

Vec3 Camera::world_to_screen_point(const Vec3& world) const {
    return view().world_to_screen(world, Input::screen_size());
}

Ray Camera::screen_point_to_ray(const Vec2& screen) const {
    return view().screen_ray(screen, Input::screen_size());
}

}  // namespace kv
