#pragma once
// UiSystem: the UI's per-frame work. The frame loop calls update() once per frame after input is
// polled and before behaviours' update: it hit-tests the primary pointer against the UI from top
// to bottom (later canvases, later siblings and children first), clicks buttons (press and
// release on the same button), focuses input fields and feeds them typing, drags scroll views,
// drives joysticks, and marks Input's pointer as over the UI when UI took the press, so game
// input ignores it. Presses that land on a joystick stay game input. When the loaded scene is
// replaced it drops the press and focus in progress, and it tells Input whether the platform's
// text input should be on (an input field has focus).
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiBox.h"
#include "platform/ui/UiDrawItem.h"

namespace kv {

class Button;
class GameObject;
class InputField;
class Joystick;
class RectLayout;
class ScrollRect;

class UiSystem {
public:
    /// Pointer travel in pixels before a press inside a scroll view becomes a drag.
    static constexpr float kDragThreshold = 10.0f;

    /// Runs the UI for one frame of dt seconds (FramePhase::ui).
    void update(float dt);
    /// Forgets the press and focus in progress (after a scene switch).
    void reset();
    /// The input field taking typing, or null.
    InputField* focused_field() const;
    /// True while an input field wants the platform's text input.
    bool wants_text_input() const { return focused_field() != nullptr; }

    /// An element's rect in screen pixels (y down) in the current window; empty when it is not
    /// under a screen canvas. The autoplay bot aims its presses with it.
    static UiBox screen_rect(const RectLayout* r);
    static UiBox screen_rect(const GameObject* go);
    /// The topmost element that takes presses at a screen pixel, or null.
    static GameObject* hit_test(const Vec2& pixel);
    /// Everything the UI draws, in order, for a window of this size.
    static void build_draw_list(const Vec2& screen, std::vector<UiDrawItem>& out);

private:
    struct Handlers {
        Ref<Button> button;
        Ref<InputField> field;
        Ref<Joystick> joystick;
        Ref<ScrollRect> scroll;
        bool hit = false;  // something took the press (even with no handler: it blocks)
    };
    static Handlers handlers_at(const Vec2& pixel);
    void process_pointer(float dt);
    void press(const Vec2& p);
    void hold(const Vec2& p, float dt);
    void release(const Vec2& p);
    void focus(InputField* f);
    Vec2 pixels_to_units(const ScrollRect* s, const Vec2& pixels) const;
    void emit_drag(int which, const Vec2& p, const Vec2& delta);

    Ref<Button> button_;
    Ref<Joystick> joystick_;
    Ref<ScrollRect> scroll_;
    Ref<InputField> focused_;
    bool press_active_ = false;
    bool ui_press_ = false;  // the current press belongs to the UI (not to game input)
    bool dragging_ = false;
    Vec2 press_pos_{0.0f};
    Vec2 last_pos_{0.0f};
    int scene_ = 0;  // World scene id seen last frame (0: none yet)
};

}  // namespace kv
