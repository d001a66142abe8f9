#include "platform/ui/InputField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace {
bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}
// Byte length of the first `n` code points of s.
size_t prefix_bytes(const std::string& s, int n) {
    size_t i = 0;
    int count = 0;
    while (i < s.size()) {
        if (!is_continuation(static_cast<unsigned char>(s[i]))) {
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
    if (cut == text) return;
    text = std::move(cut);
    changed();
}

void InputField::set_focused(bool on) {
    if (focused_ == on) return;
    focused_ = on;
    focus_time_ = Time::time();
    if (!on) {
        const auto listeners = on_end_edit;
        for (const auto& l : listeners)
            if (l) l(text);
    }
}

int InputField::caret() const {
    return code_points(text);
}

bool InputField::caret_visible(double time) const {
    if (!focused_) return false;
    // Blinks about twice a second, shown first right after focusing.
    const double phase = std::fmod(std::max(0.0, time - focus_time_), 1.0);
    return phase < 0.5;
}

void InputField::apply_typing(const std::string& typed, int backspaces) {
    std::string next = text;
    for (int i = 0; i < backspaces && !next.empty(); ++i) {
        size_t end = next.size() - 1;
        while (end > 0 && is_continuation(static_cast<unsigned char>(next[end]))) --end;
        next.resize(end);
    }
    // One line only: control characters (newlines, tabs) are dropped.
    for (char ch : typed) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) continue;
        if (character_limit > 0 && !is_continuation(c) && code_points(next) >= character_limit)
            break;
        next.push_back(ch);
    }
    if (next == text) return;
    text = std::move(next);
    changed();
}

void InputField::sync_labels() {
    if (Text* t = text_label.get()) t->text = text;
    if (Text* p = placeholder_label.get()) {
        if (!placeholder.empty()) p->text = placeholder;
        GameObject* go = p->game_object();
        const bool show = text.empty();
        if (go != game_object() && go->active_self() != show) go->set_active(show);
    }
}

void InputField::changed() {
    const auto listeners = on_value_changed;
    for (const auto& l : listeners)
        if (l) l(text);
}
