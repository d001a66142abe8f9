/*
 * Edits one line of UTF-8 text through a caret counted in code points. Typing and deleting build a
 * new string and pass it to edited, which stores it, places the caret and tells the listeners if
 * the text differs. prefix_bytes turns caret positions into the byte offsets that string
 * operations need. Labels are not touched by an edit: they follow when sync_labels is called.
 */
#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiLiveList.h"

namespace kv {

namespace {
bool is_continuation(unsigned char c) {
    // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts code
    // points.
    return (c & 0xC0) == 0x80;
}
// Byte length of the first `n` code points of s.
size_t prefix_bytes(const std::string& s, int n) {
    size_t i = 0;
    int count = 0;
    while (i < s.size()) {
        if (!is_continuation(static_cast<unsigned char>(s[i]))) {
            // Stopping at the next lead byte keeps the last counted character whole. For a, a
            // two-byte letter and b, n = 2 gives 3 bytes.
            if (count == n) break;
            ++count;
        }
        ++i;
    }
    return i;
}
}  // namespace

void InputField::describe(TypeInfo<InputField>& t) {
    t.field("text", &InputField::text)
        .field("placeholder", &InputField::placeholder)
        .field("character_limit", &InputField::character_limit)
        .field("interactable", &InputField::interactable)
        .field("text_label", &InputField::text_label)
        .field("placeholder_label", &InputField::placeholder_label);
}

int InputField::code_points(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if (!is_continuation(c)) ++n;
    return n;
}

void InputField::set_text(const std::string& s) {
    std::string cut = s;
    if (character_limit > 0 && code_points(cut) > character_limit)
        cut.resize(prefix_bytes(cut, character_limit));
    caret_ = code_points(cut);
    // Setting the same text still moves the caret to the end but notifies nobody.
    if (cut == text) return;
    text = std::move(cut);
    changed();
}

void InputField::set_focused(bool on) {
    // Repeating the current state does nothing, so ending an edit twice calls the end-edit
    // listeners once.
    if (focused_ == on) return;
    focused_ = on;
    focus_time_ = Time::time();
    if (on) caret_ = code_points(text);
    if (!on) {
        // Iterating a copy lets a listener change on_end_edit without upsetting the loop.
        const auto listeners = on_end_edit;
        for (const auto& l : listeners)
            if (l) l(text);
    }
}

int InputField::caret() const {
    // The text is a public field that code may set directly: keep the caret within it.
    return std::clamp(caret_, 0, code_points(text));
}

void InputField::set_caret(int position) {
    // The request is compared before clamping: at the end of a 5-character text, asking for 6
    // leaves the caret at 5 but still restarts the blink.
    if (position == caret_) return;
    caret_ = std::clamp(position, 0, code_points(text));
    focus_time_ = Time::time();  // the caret shows at once where it moved
}

size_t InputField::caret_bytes() const {
    return prefix_bytes(text, caret());
}

bool InputField::caret_visible(double time) const {
    if (!focused_) return false;
    // Blinks about twice a second, shown first right after focusing or moving.
    const double phase = std::fmod(std::max(0.0, time - focus_time_), 1.0);
    // A full cycle lasts one second: 1.3 s after focus_time_ the phase is 0.3 and the caret shows,
    // at 1.7 s it is hidden.
    return phase < 0.5;
}

void InputField::apply_typing(const std::string& typed) {
    if (typed.empty()) return;
    int at = caret();
    // Working on a copy means the listeners hear of the whole batch once, not of each character.
    std::string next = text;
    size_t pos = prefix_bytes(next, at);
    // One line only: control characters (newlines, tabs) are dropped.
    for (char ch : typed) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) continue;
        if (!is_continuation(c)) {
            // The limit is tested only at a lead byte, so a multi-byte character goes in whole or
            // not at all. With limit 3, typing "cd" after "ab" gives "abc".
            if (character_limit > 0 && code_points(next) >= character_limit) break;
            ++at;
        }
        next.insert(pos++, 1, ch);
    }
    edited(std::move(next), at);
}

void InputField::apply_key(Key key) {
    const int at = caret(), length = code_points(text);
    switch (key) {
        case Key::left:
            set_caret(at - 1);
            break;
        case Key::right:
            set_caret(at + 1);
            break;
        case Key::home:
            set_caret(0);
            break;
        case Key::end:
            set_caret(length);
            break;
        case Key::backspace:
            if (at > 0) {
                // Both ends are code point boundaries, so a multi-byte character is removed whole.
                const size_t from = prefix_bytes(text, at - 1), to = prefix_bytes(text, at);
                edited(std::string(text).erase(from, to - from), at - 1);
            }
            break;
        case Key::del:
            if (at < length) {
                const size_t from = prefix_bytes(text, at), to = prefix_bytes(text, at + 1);
                edited(std::string(text).erase(from, to - from), at);
            }
            break;
        default:
            break;
    }
}

void InputField::edited(std::string next, int caret) {
    const bool differs = next != text;
    // The text must be stored before the caret moves, because set_caret clamps to the current
    // text. Typing c after "ab" needs position 3, which the old text would cut to 2.
    text = std::move(next);
    set_caret(caret);
    if (differs) changed();
}

void InputField::sync_labels() {
    if (Text* t = text_label.get()) t->text = text;
    if (Text* p = placeholder_label.get()) {
        // With an empty placeholder the label keeps its own text.
        if (!placeholder.empty()) p->text = placeholder;
        GameObject* go = p->game_object();
        const bool show = text.empty();
        // A label on the field's own object is never toggled, as hiding it would deactivate the
        // field too.
        if (go != game_object() && go->active_self() != show) go->set_active(show);
    }
}

void InputField::changed() {
    const auto listeners = on_value_changed;
    for (const auto& l : listeners)
        if (l) l(text);
}

void InputField::on_activation_changed(bool active) {
    UiLiveList<InputField>::changed(this, active);
}

}  // namespace kv
