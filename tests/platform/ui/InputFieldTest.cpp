/*
 * Sends taps, text and keys to a text field and checks its text, caret, focus and request for the
 * platform's text input. The helpers that focus, type and press keys let frames run before they
 * return, so results can be read straight after them. Text reaches the field only while it has the
 * focus, so tests tap it first. Caret positions count characters, with a separate byte offset for
 * the same place, and the drawn caret is read from a freshly built draw list.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

using namespace kv;

namespace {
struct Field {
    SceneHarness h;
    InputField* field = nullptr;
    std::vector<std::string> ended;
    Field() {
        set_window(540, 960);
        EXPECT_TRUE(h.load_file("tests/fixtures/ui/field.json")) << h.last_error();
        field = h.get<InputField>("name");
        // The callback captures this, so a Field has to stay where it was built; a copy's callback
        // would still write to the first object's list.
        field->on_end_edit.push_back([this](const std::string& s) { ended.push_back(s); });
        h.step();
    }
    void focus() { tap(h, centre_of(h, "name"), centre_of(h, "name")); }
    void type(const std::string& s) {
        h.type_text(s);
        h.step();
    }
    void key(Key k) {
        h.press_key(int(k));
        h.step();
    }
    const std::string& label() { return h.get<Text>("name_text")->text; }
    // Builds a new list on each call, so it shows the state at this moment without advancing the
    // blink.
    bool caret_drawn() {
        std::vector<UiDrawItem> items;
        UiSystem::build_draw_list(Input::screen_size(), items);
        for (const UiDrawItem& i : items)
            if (i.caret) return true;
        return false;
    }
};
}  // namespace

TEST(InputField, TypingGoesToTheFocusedFieldWithTheCaretAtTheEnd) {
    Field f;
    f.type("lost");  // not focused yet
    EXPECT_EQ(f.field->text, "");
    EXPECT_EQ(f.h.get<Text>("name_hint")->text, "Your name");
    EXPECT_FALSE(Input::text_input_wanted());

    // The earlier text was dropped, not queued: after the focus the field holds just what is typed
    // from here on.
    f.focus();
    EXPECT_TRUE(f.field->focused());
    EXPECT_TRUE(Input::text_input_wanted()) << "the platform's text input turns on";
    f.type("An");
    f.type("n");
    EXPECT_EQ(f.field->text, "Ann");
    EXPECT_EQ(f.label(), "Ann");
    EXPECT_EQ(f.field->caret(), 3);
    EXPECT_FALSE(f.h.object("name_hint")->active_self()) << "the placeholder hides once typed";

    f.key(Key::backspace);
    EXPECT_EQ(f.field->text, "An");
    EXPECT_EQ(f.field->caret(), 2);
}

TEST(InputField, KeepsToOneLineAndItsLimitInCharactersNotBytes) {
    Field f;
    f.focus();
    f.type("A\n\tñ漢xyz");  // limit 4: control characters dropped, multi-byte letters count once
    EXPECT_EQ(f.field->text, "Añ漢x");
    // Four characters but seven bytes in UTF-8 (1 + 2 + 3 + 1), so a limit counted in bytes would
    // have cut the text sooner.
    EXPECT_EQ(f.field->caret(), 4);
    f.key(Key::backspace);
    f.key(Key::backspace);
    EXPECT_EQ(f.field->text, "Añ") << "backspace removes whole characters";
}

// Editing in the middle: the arrows, Home and End move the caret, typing goes in at it, and
// Backspace and Delete take the character before or after it (whole characters, within the
// field's limit of 4).
TEST(InputField, TheCaretMovesAndEditsInsideTheText) {
    struct Step {
        Key key;  // Key::none: type `text`
        const char* text;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* text;
        int caret;
        // The caret as a UTF-8 byte offset. It differs from the character count once a multi-byte
        // letter stands before the caret.
        size_t caret_bytes;
    };
    const Step left{Key::left, ""}, right{Key::right, ""}, home{Key::home, ""}, end{Key::end, ""},
        back{Key::backspace, ""}, del{Key::del, ""};
    const auto type = [](const char* s) { return Step{Key::none, s}; };
    // Each case starts from an empty field. A full field refuses a letter typed at the start
    // instead of pushing the last one out, and the caret stays at 0. In the last case A takes one
    // byte and ñ two, so caret 2 is byte 3.
    const std::vector<Case> cases = {
        {"typing before the last", {type("AC"), left, type("B")}, "ABC", 2, 2},
        {"deleting the first", {type("ABC"), home, del}, "BC", 0, 0},
        {"backspace in the middle", {type("ABC"), left, back}, "AC", 1, 1},
        {"backspace at the start does nothing", {type("AB"), home, back}, "AB", 0, 0},
        {"delete at the end does nothing", {type("AB"), del}, "AB", 2, 2},
        {"the limit holds in the middle", {type("ABCD"), home, type("X")}, "ABCD", 0, 0},
        {"moves stop at the ends", {type("AB"), left, left, left, right, right, right}, "AB", 2, 2},
        {"end goes back to the end", {type("AB"), home, end, type("C")}, "ABC", 3, 3},
        {"several letters go in at once", {type("AD"), left, type("BC")}, "ABCD", 3, 3},
        {"whole characters go", {type("Añ漢"), left, back}, "A漢", 1, 1},
        {"the caret counts characters", {type("Añ漢"), left}, "Añ漢", 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        f.focus();
        for (const Step& s : c.steps) {
            if (s.key == Key::none)
                f.type(s.text);
            else
                f.key(s.key);
        }
        EXPECT_EQ(f.field->text, c.text);
        EXPECT_EQ(f.label(), c.text);
        EXPECT_EQ(f.field->caret(), c.caret);
        EXPECT_EQ(f.field->caret_bytes(), c.caret_bytes);
    }
}

// The drawn caret stands after the text before it; a new focus starts it at the end, and text
// set in code puts it there too.
TEST(InputField, TheDrawnCaretFollowsTheCaret) {
    Field f;
    f.focus();
    f.type("ABC");
    f.key(Key::left);
    // Gives the character position of the drawn caret, or -1 when the list has none, which no
    // expected value matches.
    const auto drawn_at = [&] {
        std::vector<UiDrawItem> items;
        UiSystem::build_draw_list(Input::screen_size(), items);
        for (const UiDrawItem& i : items)
            if (i.caret) return int(i.caret_at);
        return -1;
    };
    EXPECT_EQ(drawn_at(), 2);
    // Ends the edit with the caret at 2, so the 3 read after the new focus shows that the old
    // position isn't kept.
    f.key(Key::enter);
    f.focus();
    EXPECT_EQ(f.field->caret(), 3);
    // Moves the caret to 0 first, so the 2 below can come only from set_text, which places it at
    // once, before a step.
    f.key(Key::home);
    f.field->set_text("XY");
    EXPECT_EQ(f.field->caret(), 2);
    f.h.step();
    EXPECT_EQ(drawn_at(), 2);
}

TEST(InputField, TheCaretBlinksWhileFocused) {
    Field f;
    EXPECT_FALSE(f.caret_drawn());
    f.focus();
    EXPECT_TRUE(f.caret_drawn());
    // Half a second hides the caret and another half brings it back, so a full blink takes one
    // second.
    f.h.step_seconds(0.5);
    EXPECT_FALSE(f.caret_drawn());
    f.h.step_seconds(0.5);
    EXPECT_TRUE(f.caret_drawn());
}

TEST(InputField, EnterOrAPressElsewhereEndsTheEdit) {
    for (bool by_enter : {true, false}) {
        SCOPED_TRACE(by_enter ? "enter" : "press elsewhere");
        Field f;
        f.focus();
        f.type("Bo");
        // Both ways of ending must pass the same checks below: one end-of-edit call with the final
        // text, and no typing afterwards.
        if (by_enter)
            f.key(Key::enter);
        else
            tap(f.h, {270, 900}, {270, 900});
        EXPECT_FALSE(f.field->focused());
        EXPECT_EQ(f.ended, std::vector<std::string>{"Bo"});
        // The platform request is checked a frame after the focus is lost.
        f.h.step();
        EXPECT_FALSE(Input::text_input_wanted()) << "the platform's text input turns off";
        f.type("x");
        EXPECT_EQ(f.field->text, "Bo");
    }
}

TEST(InputField, AReplacedSceneDropsTheFocus) {
    Field f;
    f.focus();
    // Without the request being on first, the false at the end would prove nothing.
    ASSERT_TRUE(Input::text_input_wanted());
    // The field pointer belongs to the scene being replaced, so from here on the test reads only
    // Input.
    f.h.world().replace_scene("Next");
    f.h.step();
    EXPECT_FALSE(Input::text_input_wanted());
}
