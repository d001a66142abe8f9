/*
 * Turns a target's world position into a screen pixel through the main camera, taking the target
 * from the direct reference first and from the tag only when that is empty.
 */
#include "platform/ui/ScreenFollow.h"

#include "platform/core/Transform.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/CameraView.h"

namespace kv {

void ScreenFollow::describe(TypeInfo<ScreenFollow>& t) {
    t.field("target", &ScreenFollow::target)
        .field("target_tag", &ScreenFollow::target_tag)
        .field("world_offset", &ScreenFollow::world_offset)
        .field("keep_on_screen", &ScreenFollow::keep_on_screen);
}

std::optional<Vec2> ScreenFollow::screen_point(const Vec2& screen) const {
    GameObject* followed = target.get();
    if (!followed && !target_tag.empty()) {
        // Searching by tag happens only while the cached reference is empty, not on each call.
        if (!found_) found_ = GameObject::find_with_tag(target_tag);
        followed = found_.get();
    }
    const Camera* camera = Camera::main();
    if (!followed || !camera) return std::nullopt;
    const Vec3 p =
        camera->view().world_to_screen(followed->transform()->position() + world_offset, screen);
    // Zero or negative depth has no usable pixel.
    if (p.z <= 0.0f) return std::nullopt;
    return Vec2(p.x, p.y);
}

}  // namespace kv
