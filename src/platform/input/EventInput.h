#pragma once
// EventInput: folds the window's pointer, key and text events (SDL mouse, finger, keyboard and
// text events, already in drawable pixels) into Input's state for this frame. Mouse and touch
// behave the same: the left mouse button or the first finger down is the primary pointer
// (touch 0); further fingers are extra touches with ids 1, 2, ... Mouse motion with no button
// held still moves the pointer, so the horizontal mouse axis works as on a desktop. Other
// mouse buttons press nothing. Losing the window's focus cancels every finger and lifts every
// key, so nothing stays held while the player is away and no button clicks from it.
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace kv {

class EventInput {
public:
    /// The platform's mouse, as a pointer id (fingers carry their own ids).
    static constexpr int64_t kMouse = -1;

    /// A finger touched, or a mouse button went down (`button` 1 is the left one).
    void pointer_down(int64_t pointer, const Vec2& pos, int button = 1);
    /// A finger lifted, or a mouse button went up.
    void pointer_up(int64_t pointer, const Vec2& pos, int button = 1);
    /// A finger or the mouse moved.
    void pointer_move(int64_t pointer, const Vec2& pos);
    /// A key went down; letter and space keys are ignored while an input field takes the
    /// typing, and auto-repeats are too except for the editing keys there.
    void key_down(Key k, bool repeat = false);
    /// A key went up.
    void key_up(Key k);
    /// The mouse wheel turned by these steps (x right, y away from the user).
    void wheel(const Vec2& steps);
    /// Text typed (UTF-8), delivered while the platform's text input is on.
    void text(const std::string& utf8);
    /// The drawable size changed.
    void resize(const Vec2& size);
    /// The window lost the focus: every finger, button and key is released.
    void focus_lost();

    /// Our key for a platform key name ("Return", "Left", "N", "Space", ...), or Key::none.
    static Key key_by_platform_name(const std::string& name);

private:
    int free_touch_id() const;
    Touch* touch_of(int64_t pointer);

    int64_t primary_ = 0;  // pointer holding the primary pointer
    bool primary_held_ = false;
    std::unordered_map<int64_t, int> extra_;  // finger -> touch id (1, 2, ...)
};

}  // namespace kv
