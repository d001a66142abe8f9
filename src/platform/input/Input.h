#pragma once
// Input: what the player did this frame. A source (SDL events, a script, or the autoplay bot)
// fills it in step 1 of the frame; game code and UI read it. UI gets the pointer first: a press
// that lands on a UI element is marked consumed and the joystick ignores it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace kv {

enum class Key {
    none,
    n,
    space,
    escape,
    enter,
    backspace,
    left,
    right,
    up,
    down,
    r,
    home,
    end,
    del,
    a
};

struct Touch {
    int id = 0;
    Vec2 position{0.0f};  // pixels, origin at the top-left of the window
    enum class Phase { began, moved, stationary, ended, canceled } phase = Phase::began;
    // Lifted in the frame it began: it reads began now and ended in the next frame, so code
    // that waits for the beginning of a touch still sees a quick tap.
    bool ends_next_frame = false;
};

// Filled by input sources (step 1 of the frame).
struct InputState {
    std::vector<Key> keys_down, keys_held;
    Vec2 pointer{0.0f}, pointer_delta{0.0f};
    bool held = false, down = false, up = false;
    bool canceled = false;  // this frame's release was a cancel (the window lost the focus)
    std::vector<Touch> touches;
    std::string text;
    bool has_stick = false;
    Vec2 stick{0.0f};
    Vec2 screen{540.0f, 960.0f};
    bool over_ui = false;
    bool text_input_wanted = false;  // set by the UI while an input field has focus
    float mouse_axis_scale = 0.1f;  // axis units per pixel, from the settings each frame
    Vec2 wheel{0.0f};  // mouse wheel steps this frame (x right, y away from the user)
};

class Input {
public:
    /// True when the key went down in this frame.
    static bool get_key_down(Key k);
    /// True while the key is held.
    static bool get_key(Key k);
    /// The primary pointer (mouse or first touch): position, held, went down, went up.
    static Vec2 pointer_position() { return s().pointer; }
    static bool pointer_held() { return s().held; }
    static bool pointer_down() { return s().down; }
    static bool pointer_up() { return s().up; }
    /// True when this frame's release cancels the press rather than completing it (the window
    /// lost the focus): buttons do not click on it.
    static bool pointer_canceled() { return s().canceled; }
    /// Pointer movement this frame in pixels (x right, y down).
    static Vec2 pointer_delta() { return s().pointer_delta; }
    /// The "Mouse X" axis: horizontal pointer movement this frame in pixels times the axis
    /// scale, the setting "input.mouse_axis_scale" (0.1 when not set).
    static float mouse_x_axis() { return s().pointer_delta.x * s().mouse_axis_scale; }
    /// Active touches (the primary pointer counts as touch 0 with a mouse).
    static const std::vector<Touch>& touches() { return s().touches; }
    /// Mouse wheel steps this frame: x to the right, y away from the user (scroll up).
    static Vec2 wheel() { return s().wheel; }
    /// Text typed this frame (for input fields).
    static const std::string& text_typed() { return s().text; }
    /// A joystick value fed directly by a script or the bot; has_stick() says it is set.
    static bool has_stick() { return s().has_stick; }
    static Vec2 stick() { return s().stick; }
    /// Window size in pixels, for screen mapping.
    static Vec2 screen_size() { return s().screen; }

    /// Set when UI took this frame's press; the joystick ignores it.
    static bool pointer_over_ui() { return s().over_ui; }
    static void set_pointer_over_ui(bool v) { s().over_ui = v; }
    /// True while an input field has focus: the platform should deliver typed text (and show
    /// the on-screen keyboard on a phone).
    static bool text_input_wanted() { return s().text_input_wanted; }

    /// Clears the per-frame parts (went down/up, typed text, movement); held state stays.
    static void begin_frame();
    /// Mutable state for sources.
    static InputState& state() { return s(); }
    /// Presses or releases the primary pointer at a position (sources and tests).
    static void set_pointer(const Vec2& pos, bool held);
    /// Moves a touch; one that began this frame stays began.
    static void move_touch(Touch& t, const Vec2& pos);
    /// Lifts a touch at a position (ended now, or next frame when it began this frame).
    static void end_touch(Touch& t, const Vec2& pos);

private:
    // The current world's input state.
    static InputState& s();
};

/// A producer of input, polled once per frame.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Writes this frame's input into Input::state().
    virtual void poll(int64_t frame, double time) = 0;
};

}  // namespace kv
