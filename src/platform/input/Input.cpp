/*
 * Keeps the current world's pointer, touch and key state, and turns raw pointer positions into
 * presses, releases, movement and touch phases. begin_frame has to run before the sources write,
 * because it wipes the last frame's edges and ages the touches. Sources then call set_pointer,
 * which drives touch 0 through move_touch and end_touch, and readers see the result until the next
 * begin_frame.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Settings.h"
#include "platform/core/World.h"

namespace kv {

InputState& Input::s() {
    return World::current_state<InputState>();
}

bool Input::get_key_down(Key k) {
    return std::find(s().keys_down.begin(), s().keys_down.end(), k) != s().keys_down.end();
}

bool Input::get_key(Key k) {
    return std::find(s().keys_held.begin(), s().keys_held.end(), k) != s().keys_held.end();
}

void Input::begin_frame() {
    s().keys_down.clear();
    s().down = false;
    s().up = false;
    s().canceled = false;
    s().text.clear();
    s().pointer_delta = Vec2(0.0f);
    s().wheel = Vec2(0.0f);
    s().mouse_axis_scale = Settings::get<float>("input.mouse_axis_scale", 0.1f);
    s().over_ui = false;
    // Touches that ended last frame are gone; the rest become stationary until moved.
    s().touches.erase(std::remove_if(s().touches.begin(), s().touches.end(),
                                    [](const Touch& t) {
                                        return t.phase == Touch::Phase::ended ||
                                               t.phase == Touch::Phase::canceled;
                                    }),
                     s().touches.end());
    for (auto& t : s().touches) {
        // A quick tap lasts three frames: began with ends_next_frame set, ended here in the
        // second, and erased by the step above in the third.
        t.phase = t.ends_next_frame ? Touch::Phase::ended : Touch::Phase::stationary;
        t.ends_next_frame = false;
    }
}

void Input::move_touch(Touch& t, const Vec2& pos) {
    if (t.position != pos && t.phase != Touch::Phase::began) t.phase = Touch::Phase::moved;
    t.position = pos;
}

void Input::end_touch(Touch& t, const Vec2& pos) {
    t.position = pos;
    if (t.phase == Touch::Phase::began)
        t.ends_next_frame = true;
    else
        t.phase = Touch::Phase::ended;
}

void Input::set_pointer(const Vec2& pos, bool held) {
    // A finger landing somewhere new is not movement: a press starts the axis from rest.
    if (!(held && !s().held)) s().pointer_delta += pos - s().pointer;
    s().pointer = pos;
    // Both edges compare with the old held, so they must come before it is overwritten. A press
    // and a release in one frame leave down and up both set.
    if (held && !s().held) s().down = true;
    if (!held && s().held) s().up = true;
    s().held = held;
    // The primary pointer is touch 0.
    auto it = std::find_if(s().touches.begin(), s().touches.end(),
                           [](const Touch& t) { return t.id == 0; });
    if (held) {
        if (it == s().touches.end()) {
            s().touches.push_back(Touch{0, pos, Touch::Phase::began});
        } else if (it->phase == Touch::Phase::ended || it->ends_next_frame) {
            // Lifted and pressed again within one frame: one touch that goes on.
            it->ends_next_frame = false;
            // Set outright, because move_touch changes the phase only when the position differs: a
            // finger back on the same pixel would stay ended.
            if (it->phase == Touch::Phase::ended) it->phase = Touch::Phase::moved;
            move_touch(*it, pos);
        } else {
            move_touch(*it, pos);
        }
    } else if (it != s().touches.end()) {
        // A further call with held false in the same frame only updates the position; the touch
        // still ends once.
        end_touch(*it, pos);
    }
}

}  // namespace kv
