#pragma once
// InputField: a one-line text box. A press on it focuses it (a press elsewhere or Enter ends
// the edit); while focused it takes the text typed this frame and Backspace, up to
// character_limit characters (UTF-8 code points; 0 means no limit). It shows its text in
// text_label and shows placeholder_label only while the text is empty.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

class Text;
class GameObject;

class InputField : public Component {
public:
    std::string text;  // scene-set
    std::string placeholder;  // scene-set: shown in placeholder_label when text is empty
    int character_limit = 0;  // scene-set
    bool interactable = true;  // scene-set
    Ref<Text> text_label;  // scene-set
    Ref<Text> placeholder_label;  // scene-set

    static void describe(TypeInfo<InputField>& t);

    /// Replaces the text (cut to the limit) and reports the change.
    void set_text(const std::string& s);
    /// True while the field takes typing.
    bool focused() const { return focused_; }
    /// Starts or ends editing; ending calls the end-edit listeners.
    void set_focused(bool on);
    /// Caret position in code points (always the end: the field edits at its end).
    int caret() const;
    /// True when the blinking caret is shown at this time.
    bool caret_visible(double time) const;

    /// Applies this frame's typing: `typed` text (UTF-8) and a number of backspaces.
    void apply_typing(const std::string& typed, int backspaces);
    /// Writes the text and placeholder into their labels.
    void sync_labels();

    /// Called with the new text after each change.
    std::vector<std::function<void(const std::string&)>> on_value_changed;
    /// Called with the text when editing ends.
    std::vector<std::function<void(const std::string&)>> on_end_edit;

    /// Number of UTF-8 code points in s.
    static int code_points(const std::string& s);

private:
    void changed();
    bool focused_ = false;
    double focus_time_ = 0.0;
};
