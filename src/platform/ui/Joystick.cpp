/*
 * Turns a pointer drag or a stick vector into a value no longer than 1 and poses the ring and knob
 * to match. A pointer gesture runs press, drag and release, with press fixing the centre that drag
 * measures from. Stick input enters through set_from_stick and shares the pressed state, value and
 * poses with the pointer. The rest positions are captured before the first move so that reset_pose
 * can return to them.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiLiveList.h"

namespace kv {

namespace {
// An axis with zero scale gives 0 instead of infinity or NaN.
Vec2 safe_div(const Vec2& a, const Vec2& b) {
    return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f};
}
constexpr float kDefaultTravel = 100.0f;
}  // namespace

void Joystick::describe(TypeInfo<Joystick>& t) {
    t.field("ring", &Joystick::ring)
        .field("knob", &Joystick::knob)
        .field("radius", &Joystick::radius)
        .field("follow_thumb", &Joystick::follow_thumb)
        .field("hide_when_released", &Joystick::hide_when_released)
        .field("dead_zone", &Joystick::dead_zone);
}

void Joystick::remember_rest() {
    // Only the first call records; a later one could take a displaced ring or knob for the rest
    // pose.
    if (rest_known_) return;
    rest_known_ = true;
    if (RectLayout* r = ring.get()) ring_rest_ = r->transform()->local_position();
    if (RectLayout* k = knob.get()) knob_rest_ = k->transform()->local_position();
}

float Joystick::travel() const {
    if (radius > 0.0f) return radius;
    if (const RectLayout* r = ring.get()) {
        // Without a set radius, a ring 240 units wide gives a travel of 120.
        const float half = std::abs(r->size_delta.x) * 0.5f;
        if (half > 0.0f) return half;
    }
    return kDefaultTravel;
}

void Joystick::show_ring(bool on) {
    RectLayout* r = ring.get();
    // A ring on the joystick's own object is left alone, since hiding it would deactivate the
    // joystick as well.
    if (!r || !hide_when_released || r->game_object() == game_object()) return;
    if (r->game_object()->active_self() != on) r->game_object()->set_active(on);
}

void Joystick::set_value(Vec2 v) {
    // Values past the dead zone are not rescaled: with dead_zone 0.2, a length of 0.1 becomes 0
    // and 0.3 stays 0.3. The knob is placed from v, so it moves even inside the dead zone.
    value_ = glm::length(v) < dead_zone ? Vec2(0.0f) : v;
    if (RectLayout* k = knob.get())
        k->transform()->set_local_position(knob_rest_ + Vec3(v * travel(), 0.0f));
}

void Joystick::press(const Vec2& pixel, const Vec2& screen) {
    remember_rest();
    Canvas* canvas = UiLayout::root_canvas_of(game_object());
    if (!canvas) return;
    const Vec2 at = UiLayout::to_canvas(pixel, *canvas, screen);
    pressed_ = true;
    show_ring(true);
    centre_ = at;
    if (RectLayout* r = ring.get()) {
        UiNode n;
        UiLayout::node_of(r->game_object(), screen, n);
        if (follow_thumb) {
            // Local positions are in the parent's units: a shift of 30 canvas units under a parent
            // scaled by 2 becomes 15.
            const Vec2 move = safe_div(at - n.rect.center(), n.parent_scale);
            r->transform()->set_local_position(r->transform()->local_position() + Vec3(move, 0.0f));
        } else {
            centre_ = n.rect.center();
        }
    }
    // With a fixed ring, a press away from its centre already gives a value here, before the
    // pointer moves.
    drag(pixel, screen);
}

void Joystick::drag(const Vec2& pixel, const Vec2& screen) {
    if (!pressed_) return;
    Canvas* canvas = UiLayout::root_canvas_of(game_object());
    if (!canvas) return;
    Vec2 offset = UiLayout::to_canvas(pixel, *canvas, screen) - centre_;
    // Work in the ring's own units, so a scaled ring keeps its travel.
    if (RectLayout* r = ring.get()) {
        UiNode n;
        UiLayout::node_of(r->game_object(), screen, n);
        offset = safe_div(offset, n.scale);
    }
    const float t = travel();
    Vec2 v = offset / t;
    const float len = glm::length(v);
    // Shortens the vector but keeps its direction: an offset of (150, 200) with travel 100 gives
    // (1.5, 2), length 2.5, and ends as (0.6, 0.8).
    if (len > 1.0f) v /= len;
    set_value(v);
}

void Joystick::reset_pose() {
    pressed_ = false;
    value_ = Vec2(0.0f);
    // Until remember_rest has run there is no recorded pose, and restoring one would displace the
    // ring and knob.
    if (!rest_known_) return;
    if (RectLayout* k = knob.get()) k->transform()->set_local_position(knob_rest_);
    if (RectLayout* r = ring.get()) r->transform()->set_local_position(ring_rest_);
}

void Joystick::release() {
    reset_pose();
    show_ring(false);
}

void Joystick::settle() {
    if (!pressed_) show_ring(false);
}

void Joystick::set_from_stick(const Vec2& v) {
    remember_rest();
    Vec2 c = v;
    // One non-finite axis discards the whole vector, which then counts as a centred stick.
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) c = Vec2(0.0f);
    const float len = glm::length(c);
    if (len > 1.0f) c /= len;
    if (len == 0.0f) {
        // A centred stick releases once; further zero vectors do nothing because pressed_ is
        // already false.
        if (pressed_) release();
        return;
    }
    pressed_ = true;
    // An earlier press with follow_thumb may have moved the ring, and a stick has no touch point
    // to follow, so it goes back to rest.
    if (RectLayout* r = ring.get()) r->transform()->set_local_position(ring_rest_);
    show_ring(true);
    set_value(c);
}

void Joystick::on_activation_changed(bool active) {
    // Only the pose here: toggling the ring's active flag while activation spreads is unsafe;
    // settle() hides it on the next UI update.
    if (!active) reset_pose();
    UiLiveList<Joystick>::changed(this, active);
}

}  // namespace kv
