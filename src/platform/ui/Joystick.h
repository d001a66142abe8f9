#pragma once
// Joystick: the on-screen thumb stick. A press inside its area (this element's rect) brings the
// ring to where the thumb lands; dragging moves the knob, held inside the ring, and sets the two
// values in -1..1 (x right, y up). On release the values return to zero and the ring hides.
// When a script or the autoplay bot feeds Input's stick, the values come from there instead.
// Presses that UI elements above it take never reach it.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace kv {

class RectLayout;

class Joystick : public Component {
public:
    Ref<RectLayout> ring;  // scene-set: the background circle (a child of this element)
    Ref<RectLayout> knob;  // scene-set: the thumb (a child of the ring)
    float radius = 0.0f;  // scene-set: knob travel in ring units; 0 means half the ring's width
    bool follow_thumb = true;  // scene-set: the ring moves to where the press lands
    bool hide_when_released = true;  // scene-set
    float dead_zone = 0.0f;  // scene-set: values below this length read zero

    static void describe(TypeInfo<Joystick>& t);

    /// Horizontal value, -1 (left) to 1 (right); 0 when released.
    float Horizontal() const { return value_.x; }
    /// Vertical value, -1 (down) to 1 (up); 0 when released.
    float Vertical() const { return value_.y; }
    /// Both values.
    Vec2 direction() const { return value_; }
    /// True while a thumb (or a fed stick value) holds the knob away from rest.
    bool pressed() const { return pressed_; }

    /// A press at a screen pixel (the UiSystem calls these).
    void press(const Vec2& pixel, const Vec2& screen);
    /// The held pointer moved to a screen pixel.
    void drag(const Vec2& pixel, const Vec2& screen);
    /// The thumb lifted: values to zero, knob and ring back to rest.
    void release();
    /// Sets the values directly (script or bot): clamped to the unit circle.
    void set_from_stick(const Vec2& v);
    /// Once per UI update while not pressed: hides the ring when it should be hidden.
    void settle();

protected:
    void on_activation_changed(bool active) override;

private:
    void remember_rest();
    void reset_pose();
    float travel() const;
    void set_value(Vec2 v);
    void show_ring(bool on);
    Vec2 value_{0.0f};
    Vec2 centre_{0.0f};  // canvas units of the ring's centre during a press
    bool pressed_ = false;
    bool rest_known_ = false;
    Vec3 ring_rest_{0.0f};
    Vec3 knob_rest_{0.0f};
};

}  // namespace kv
