/*
 * Moves a content element within a viewport by shifting its Transform, measuring both rects afresh
 * through UiLayout each time. Wheel steps and the glide in tick go through scroll_by, which
 * filters the axes and then clamps; clamping also kills the velocity on an axis that reached its
 * edge. Positions are in canvas units, y up.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiLiveList.h"

namespace kv {

namespace {
constexpr float kStopSpeed = 1.0f;  // units per second below which a glide ends

// Moves an element by a canvas-unit offset through its Transform.
void move_in_canvas(const UiNode& n, const Vec2& units) {
    // Layout multiplies the local position by the parent's scale, so divide here: 30 units under a
    // parent scaled by 2 is a local move of 15. A zero scale gives no move instead of a division
    // by zero.
    Vec2 local(n.parent_scale.x != 0.0f ? units.x / n.parent_scale.x : 0.0f,
               n.parent_scale.y != 0.0f ? units.y / n.parent_scale.y : 0.0f);
    Transform* t = n.object->transform();
    t->set_local_position(t->local_position() + Vec3(local, 0.0f));
}
}  // namespace

void ScrollRect::describe(TypeInfo<ScrollRect>& t) {
    t.field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("clamped", &ScrollRect::clamped)
        .field("inertia", &ScrollRect::inertia)
        .field("deceleration_rate", &ScrollRect::deceleration_rate)
        .field("elasticity", &ScrollRect::elasticity)
        .field("wheel_step", &ScrollRect::wheel_step);
}

GameObject* ScrollRect::view_object() const {
    if (RectLayout* v = viewport.get()) return v->game_object();
    return game_object();
}

void ScrollRect::scroll_by(const Vec2& units) {
    RectLayout* c = content.get();
    if (!c) return;
    const Vec2 d(horizontal ? units.x : 0.0f, vertical ? units.y : 0.0f);
    UiNode n;
    if (!UiLayout::node_of(c->game_object(), Input::screen_size(), n)) return;
    move_in_canvas(n, d);
    clamp_content();
}

void ScrollRect::scroll_wheel(const Vec2& steps) {
    if (steps == Vec2(0.0f)) return;
    // A wheel step replaces a running glide instead of adding to it.
    stop_movement();
    // Content moves against the view: a step away (y > 0) brings what lies above into view.
    const Vec2 d = horizontal && !vertical ? Vec2(steps.y - steps.x, 0.0f) : -steps;
    // In a sideways-only view one step away gives +60 in x at the default wheel_step, so the
    // content moves right and its left part appears.
    scroll_by(d * wheel_step);
}

void ScrollRect::clamp_content() {
    RectLayout* c = content.get();
    if (!clamped || !c) return;
    const Vec2 screen = Input::screen_size();
    UiNode cn, vn;
    if (!UiLayout::node_of(c->game_object(), screen, cn) ||
        !UiLayout::node_of(view_object(), screen, vn))
        return;
    const UiBox& C = cn.rect;
    const UiBox& V = vn.rect;
    // The correction is worked out per axis from the rects as they are now, after the caller's
    // move.
    Vec2 fix(0.0f);
    // Content larger than the view may not uncover it; smaller content sits at the left / top.
    if (C.size().x >= V.size().x)
        fix.x = std::clamp(C.min.x, V.max.x - C.size().x, V.min.x) - C.min.x;
    else
        fix.x = V.min.x - C.min.x;
    // With a view from 0 to 100 and content 300 high, the content's bottom may lie between -200
    // and 0; at 20 the fix is -20. The size test also keeps the clamp's low bound from exceeding
    // its high one.
    if (C.size().y >= V.size().y)
        fix.y = std::clamp(C.min.y, V.max.y - C.size().y, V.min.y) - C.min.y;
    else
        fix.y = V.max.y - C.max.y;
    if (!horizontal) fix.x = 0.0f;
    if (!vertical) fix.y = 0.0f;
    // A correction means an edge was hit, so the glide ends on that axis while the other runs on.
    if (fix.x != 0.0f) velocity_.x = 0.0f;
    if (fix.y != 0.0f) velocity_.y = 0.0f;
    if (fix != Vec2(0.0f)) move_in_canvas(cn, fix);
}

Vec2 ScrollRect::normalized_position() const {
    RectLayout* c = content.get();
    if (!c) return Vec2(0.0f);
    const Vec2 screen = Input::screen_size();
    UiNode cn, vn;
    if (!UiLayout::node_of(c->game_object(), screen, cn) ||
        !UiLayout::node_of(view_object(), screen, vn))
        return Vec2(0.0f);
    const Vec2 range = cn.rect.size() - vn.rect.size();
    Vec2 out(0.0f);
    // Content 300 wide in a 100 wide view has a range of 200; with its left edge 50 units left of
    // the view's, this gives 0.25. Content that fits reads 0.
    if (range.x > 0.0f) out.x = (vn.rect.min.x - cn.rect.min.x) / range.x;
    if (range.y > 0.0f) out.y = (vn.rect.min.y - cn.rect.min.y) / range.y;
    return out;
}

void ScrollRect::set_normalized_position(const Vec2& p) {
    RectLayout* c = content.get();
    if (!c) return;
    const Vec2 screen = Input::screen_size();
    UiNode cn, vn;
    if (!UiLayout::node_of(c->game_object(), screen, cn) ||
        !UiLayout::node_of(view_object(), screen, vn))
        return;
    const Vec2 range = cn.rect.size() - vn.rect.size();
    const Vec2 q = glm::clamp(p, Vec2(0.0f), Vec2(1.0f));
    Vec2 d(0.0f);
    // The target edge minus the present edge is the move needed. As q stays in 0..1, the result
    // cannot uncover the view, so no clamp follows.
    if (horizontal && range.x > 0.0f) d.x = (vn.rect.min.x - q.x * range.x) - cn.rect.min.x;
    if (vertical && range.y > 0.0f) d.y = (vn.rect.min.y - q.y * range.y) - cn.rect.min.y;
    if (d != Vec2(0.0f)) move_in_canvas(cn, d);
}

void ScrollRect::tick(float dt) {
    if (dragging_ || dt <= 0.0f) return;
    if (!inertia) {
        velocity_ = Vec2(0.0f);
        return;
    }
    // Decay alone never reaches exact zero, so a slow glide is cut off here.
    if (glm::length(velocity_) < kStopSpeed) {
        velocity_ = Vec2(0.0f);
        return;
    }
    scroll_by(velocity_ * dt);
    // Raising the rate to dt makes the slowdown independent of frame rate: at 0.135, two
    // half-second ticks each keep about 0.367. Done after scroll_by, so an axis stopped at an edge
    // stays at zero.
    velocity_ *= std::pow(std::clamp(deceleration_rate, 0.0f, 1.0f), dt);
}

void ScrollRect::on_activation_changed(bool active) {
    UiLiveList<ScrollRect>::changed(this, active);
}

}  // namespace kv
