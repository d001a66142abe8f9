#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace {
struct Field {
    SceneHarness h;
    InputField* field = nullptr;
    std::vector<std::string> ended;
    Field() {
        set_window(540, 960);
        EXPECT_TRUE(h.load_file("tests/fixtures/ui/field.json")) << h.last_error();
        field = h.get<InputField>("name");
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
    EXPECT_EQ(f.field->caret(), 4);
    f.key(Key::backspace);
    f.key(Key::backspace);
    EXPECT_EQ(f.field->text, "Añ") << "backspace removes whole characters";
}

TEST(InputField, TheCaretBlinksWhileFocused) {
    Field f;
    EXPECT_FALSE(f.caret_drawn());
    f.focus();
    EXPECT_TRUE(f.caret_drawn());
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
        if (by_enter)
            f.key(Key::enter);
        else
            tap(f.h, {270, 900}, {270, 900});
        EXPECT_FALSE(f.field->focused());
        EXPECT_EQ(f.ended, std::vector<std::string>{"Bo"});
        f.h.step();
        EXPECT_FALSE(Input::text_input_wanted()) << "the platform's text input turns off";
        f.type("x");
        EXPECT_EQ(f.field->text, "Bo");
    }
}

TEST(InputField, AReplacedSceneDropsTheFocus) {
    Field f;
    f.focus();
    ASSERT_TRUE(Input::text_input_wanted());
    f.h.world().replace_scene("Next");
    f.h.step();
    EXPECT_FALSE(Input::text_input_wanted());
}
