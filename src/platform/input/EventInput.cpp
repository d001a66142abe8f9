#include "platform/input/EventInput.h"

#include "platform/input/ScriptedInput.h"

#include <algorithm>
#include <cctype>

namespace kv {

namespace {
std::string lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

Key EventInput::key_by_platform_name(const std::string& name) {
    // The platform's names are the script names in another case, plus two for Enter.
    const std::string n = lower(name);
    if (n == "return" || n == "keypad enter") return Key::enter;
    return ScriptedInput::key_by_name(n);
}

int EventInput::free_touch_id() const {
    const auto& touches = Input::touches();
    for (int id = 1;; ++id)
        if (std::none_of(touches.begin(), touches.end(),
                         [id](const Touch& t) { return t.id == id; }))
            return id;
}

Touch* EventInput::touch_of(int64_t pointer) {
    auto it = extra_.find(pointer);
    if (it == extra_.end()) return nullptr;
    auto& touches = Input::state().touches;
    auto t = std::find_if(touches.begin(), touches.end(),
                          [&](const Touch& x) { return x.id == it->second; });
    return t == touches.end() ? nullptr : &*t;
}

void EventInput::pointer_down(int64_t pointer, const Vec2& pos, int button) {
    if (button != 1) return;
    if (!primary_held_) {
        primary_ = pointer;
        primary_held_ = true;
        Input::set_pointer(pos, true);
        return;
    }
    if (pointer == primary_ || pointer == kMouse || extra_.count(pointer)) return;
    const int id = free_touch_id();
    extra_[pointer] = id;
    Input::state().touches.push_back(Touch{id, pos, Touch::Phase::began});
}

void EventInput::pointer_up(int64_t pointer, const Vec2& pos, int button) {
    if (button != 1) return;
    if (primary_held_ && pointer == primary_) {
        primary_held_ = false;
        Input::set_pointer(pos, false);
        return;
    }
    if (Touch* t = touch_of(pointer)) Input::end_touch(*t, pos);
    extra_.erase(pointer);
}

void EventInput::pointer_move(int64_t pointer, const Vec2& pos) {
    if (primary_held_ && pointer == primary_) {
        Input::set_pointer(pos, true);
    } else if (Touch* t = touch_of(pointer)) {
        Input::move_touch(*t, pos);
    } else if (pointer == kMouse && !primary_held_) {
        Input::set_pointer(pos, false);  // hover: the mouse moves a pointer that nothing holds
    }
}

void EventInput::key_down(Key k, bool repeat) {
    if (k == Key::none) return;
    // While an input field has focus, letters and space are typing: they reach the field as
    // text and must not also fire the game's keys (N skips a level). Editing keys still pass,
    // and there a held one repeats, as in any text box; elsewhere a key counts once per press.
    const bool typing = k == Key::n || k == Key::r || k == Key::a || k == Key::space;
    if (typing && Input::text_input_wanted()) return;
    const bool editing = k == Key::backspace || k == Key::del || k == Key::left || k == Key::right;
    if (repeat && !(editing && Input::text_input_wanted())) return;
    auto& st = Input::state();
    st.keys_down.push_back(k);
    if (!Input::get_key(k)) st.keys_held.push_back(k);
}

void EventInput::wheel(const Vec2& steps) {
    Input::state().wheel += steps;
}

void EventInput::key_up(Key k) {
    auto& held = Input::state().keys_held;
    held.erase(std::remove(held.begin(), held.end(), k), held.end());
}

void EventInput::text(const std::string& utf8) {
    Input::state().text += utf8;
}

void EventInput::resize(const Vec2& size) {
    if (size.x > 0.0f && size.y > 0.0f) Input::state().screen = size;
}

void EventInput::focus_lost() {
    if (primary_held_) {
        primary_held_ = false;
        Input::set_pointer(Input::pointer_position(), false);
        Input::state().canceled = true;
    }
    for (auto& t : Input::state().touches) t.phase = Touch::Phase::canceled;
    extra_.clear();
    Input::state().keys_held.clear();
}

}  // namespace kv
