/*
 * Holds one shared input state and turns raw pointer positions into per-frame edges, movement and
 * touch phases. begin_frame must run before a source writes, since it wipes the previous frame's
 * events; set_pointer, move_touch and end_touch then update the state, with the primary pointer
 * mirrored as touch 0.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Settings.h"

bool Input::get_key_down(Key k) {
    return std::find(s_.keys_down.begin(), s_.keys_down.end(), k) != s_.keys_down.end();
}

bool Input::get_key(Key k) {
    return std::find(s_.keys_held.begin(), s_.keys_held.end(), k) != s_.keys_held.end();
}

void Input::begin_frame() {
    s_.keys_down.clear();
    s_.down = false;
    s_.up = false;
    s_.canceled = false;
    s_.text.clear();
    s_.pointer_delta = Vec2(0.0f);
    s_.wheel = Vec2(0.0f);
    s_.mouse_axis_scale = Settings::get<float>("input.mouse_axis_scale", 0.1f);
    s_.over_ui = false;
    // Touches that ended last frame are gone; the rest become stationary until moved.
    s_.touches.erase(std::remove_if(s_.touches.begin(), s_.touches.end(),
                                    [](const Touch& t) {
                                        return t.phase == Touch::Phase::ended ||
                                               t.phase == Touch::Phase::canceled;
                                    }),
                     s_.touches.end());
    // Runs after the erase, so a deferred touch reads ended for one full frame. A tap pressed and
    // lifted in frame 1 is began in 1, ended in 2 and gone in 3.
    for (auto& t : s_.touches) {
        t.phase = t.ends_next_frame ? Touch::Phase::ended : Touch::Phase::stationary;
        t.ends_next_frame = false;
    }
}

void Input::move_touch(Touch& t, const Vec2& pos) {
    // A touch that began this frame stays began, or readers would miss its start.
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
    if (!(held && !s_.held)) s_.pointer_delta += pos - s_.pointer;
    s_.pointer = pos;
    // Both edges stay set until begin_frame, so a quick press and release reports down and up
    // together.
    if (held && !s_.held) s_.down = true;
    if (!held && s_.held) s_.up = true;
    s_.held = held;
    // The primary pointer is touch 0.
    auto it = std::find_if(s_.touches.begin(), s_.touches.end(),
                           [](const Touch& t) { return t.id == 0; });
    if (held) {
        if (it == s_.touches.end()) {
            s_.touches.push_back(Touch{0, pos, Touch::Phase::began});
        } else if (it->phase == Touch::Phase::ended || it->ends_next_frame) {
            // Lifted and pressed again within one frame: one touch that goes on.
            it->ends_next_frame = false;
            // Ended must be undone here, or begin_frame would erase a touch that is still held.
            if (it->phase == Touch::Phase::ended) it->phase = Touch::Phase::moved;
            move_touch(*it, pos);
        } else {
            move_touch(*it, pos);
        }
    } else if (it != s_.touches.end()) {
        end_touch(*it, pos);
    }
}
