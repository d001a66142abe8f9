#pragma once
// ScrollRect: a scroll view. Dragging inside it moves `content` along the allowed axes; with
// `clamped` the content never uncovers the viewport; with `inertia` it glides on after the
// release and slows down by deceleration_rate per second. Code can follow the drag through the
// begin / drag / end listeners (a paged view snaps on end). The mouse wheel scrolls the view
// under the pointer. Put a RectMask on the viewport to clip the content.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

class GameObject;
class RectLayout;

struct DragEvent {
    Vec2 position{0.0f};  // pointer now, screen pixels (y down)
    Vec2 press_position{0.0f};  // where the press began, screen pixels
    Vec2 delta{0.0f};  // pointer movement since the last event, screen pixels
};

class ScrollRect : public Component {
public:
    Ref<RectLayout> content;  // scene-set: the moving child
    Ref<RectLayout> viewport;  // scene-set: the visible window (null: this element)
    bool horizontal = true;  // scene-set
    bool vertical = true;  // scene-set
    bool clamped = true;  // scene-set
    bool inertia = true;  // scene-set
    float deceleration_rate = 0.135f;  // scene-set: velocity kept after one second
    // scene-set: the spring factor that snapping code (pagers) eases toward a page with; the
    // view itself never lets the content past its edges.
    float elasticity = 0.1f;
    float wheel_step = 60.0f;  // scene-set: canvas units scrolled per mouse wheel step

    static void describe(TypeInfo<ScrollRect>& t);

    using DragListener = std::function<void(const DragEvent&)>;
    std::vector<DragListener> on_begin_drag;
    std::vector<DragListener> on_drag;
    std::vector<DragListener> on_end_drag;

    /// True between begin and end of a drag.
    bool dragging() const { return dragging_; }
    /// Glide velocity in canvas units per second.
    Vec2 velocity() const { return velocity_; }
    void set_velocity(const Vec2& v) { velocity_ = v; }
    /// Stops the glide.
    void stop_movement() { velocity_ = Vec2(0.0f); }
    /// Scroll position per axis: 0 shows the content's left / bottom edge, 1 its right / top.
    Vec2 normalized_position() const;
    /// Scrolls to a normalized position (each axis clamped to 0..1).
    void set_normalized_position(const Vec2& p);

    /// Moves the content by a canvas-unit offset on the allowed axes, then clamps.
    void scroll_by(const Vec2& units);
    /// Scrolls by mouse wheel steps (x right, y away from the user): away shows what lies
    /// above, or in a view that only scrolls sideways, what lies to the left.
    void scroll_wheel(const Vec2& steps);
    /// Advances the glide by dt seconds.
    void tick(float dt);

private:
    friend class UiSystem;
    void on_activation_changed(bool active) override;
    GameObject* view_object() const;
    void clamp_content();
    bool dragging_ = false;
    Vec2 velocity_{0.0f};
};

}  // namespace kv
