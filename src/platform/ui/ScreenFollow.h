#pragma once
// ScreenFollow: keeps an element of a screen canvas over a point of the 3D scene, such as a name
// and a bar over a racer's head, wherever the target runs across the view. Its anchors give way
// to the point's place on the screen (the element's pivot sits there); the Transform's local
// x, y still shifts it, in canvas units, and it slides back inside the canvas where the point
// nears an edge, so a name stays readable. While the target is missing, or the point is behind
// the camera, the element keeps its anchored place.
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

class ScreenFollow : public Component {
public:
    Ref<GameObject> target;  // scene-set; when unset, the first object tagged `target_tag`
    std::string target_tag;  // scene-set
    Vec3 world_offset{0.0f};  // scene-set: the followed point relative to the target's position
    bool keep_on_screen = true;  // scene-set: slide the element back inside the canvas's edges

    static void describe(TypeInfo<ScreenFollow>& t);

    /// The followed point in screen pixels (y down) through the main camera, in a window of
    /// this size; nothing when there is no target or camera, or the point is behind the camera.
    std::optional<Vec2> screen_point(const Vec2& screen) const;

private:
    mutable Ref<GameObject> found_;  // the tag's object, looked up again once it is gone
};

}  // namespace kv
