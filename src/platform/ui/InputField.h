#pragma once
// InputField: a one-line text box. A press on it focuses it with the caret at the end (a press
// elsewhere or Enter ends the edit); while focused it takes the text typed this frame at the
// caret, Backspace and Delete on either side of it, and Left, Right, Home and End to move it, up
// to character_limit characters (UTF-8 code points; 0 means no limit). It shows its text in
// text_label and shows placeholder_label only while the text is empty.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"

namespace kv {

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

    /// Replaces the text (cut to the limit), puts the caret at its end and reports the change.
    void set_text(const std::string& s);
    /// True while the field takes typing.
    bool focused() const { return focused_; }
    /// Starts or ends editing; ending calls the end-edit listeners.
    void set_focused(bool on);
    /// Caret position in code points, 0 (before the first) to the length (after the last).
    int caret() const;
    /// Moves the caret to a position, kept within the text.
    void set_caret(int position);
    /// Bytes of the text before the caret.
    size_t caret_bytes() const;
    /// True when the blinking caret is shown at this time.
    bool caret_visible(double time) const;

    /// Inserts this frame's typed text (UTF-8) at the caret, which moves past it.
    void apply_typing(const std::string& typed);
    /// Applies one editing key (Backspace, Delete, Left, Right, Home, End); others do nothing.
    void apply_key(Key key);
    /// Writes the text and placeholder into their labels.
    void sync_labels();

    /// Called with the new text after each change.
    std::vector<std::function<void(const std::string&)>> on_value_changed;
    /// Called with the text when editing ends.
    std::vector<std::function<void(const std::string&)>> on_end_edit;

    /// Number of UTF-8 code points in s.
    static int code_points(const std::string& s);

protected:
    void on_activation_changed(bool active) override;

private:
    void changed();
    /// Replaces the text by an edit of it and leaves the caret at `caret` (code points).
    void edited(std::string next, int caret);
    int caret_ = 0;
    bool focused_ = false;
    double focus_time_ = 0.0;
};

}  // namespace kv
