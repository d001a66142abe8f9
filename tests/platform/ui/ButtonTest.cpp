/*
 * Drives buttons with scripted pointer input and checks which method calls a probe component
 * records. Most tests load one menu scene, set a pointer state, step the harness so the state
 * takes effect, then read the probe's call list or the button's pressed state. The others build
 * scenes from inline JSON to check load errors, copied panels and destroyed targets. Each pointer
 * state needs its own step, since setting two in a row without one would leave no frame that sees
 * the first.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"

using namespace kv;

namespace {
struct Menu {
    SceneHarness h{register_ui_probe};
    ClickProbe* probe = nullptr;
    Menu() {
        set_window(540, 960);
        // A constructor can't use ASSERT, which returns from the function, so a failed load is
        // reported here and the test still runs on.
        EXPECT_TRUE(h.load_file("tests/fixtures/ui/menu.json")) << h.last_error();
        probe = h.get<ClickProbe>("menu");
        h.step();
    }
};
}  // namespace

TEST(Button, OnClickNamesAreResolvedAtLoad) {
    Menu m;
    const Button* play = m.h.get<Button>("play");
    // ASSERT rather than EXPECT: the lines below index the first entry, which must exist.
    ASSERT_EQ(play->on_click.size(), 1u);
    EXPECT_EQ(play->on_click[0].method, "BTN_Play");
    ASSERT_NE(play->on_click[0].desc, nullptr);
    EXPECT_EQ(play->on_click[0].target.get(), m.probe);
}

// A click is a press and a release on the same button; the pointer's path decides.
TEST(Button, ClickNeedsPressAndReleaseOnTheSameButton) {
    struct Case {
        const char* name;
        const char* press_on;
        const char* release_on;
        // Exact calls in order, an argument following the method name after a space. An empty list
        // means the tap must not click.
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"tap on play", "play", "play", {"BTN_Play"}},
        {"tap on the label inside play", "play_label", "play_label", {"BTN_Play"}},
        {"int argument from data", "corner", "corner", {"PressBuyPlayerByIndex 2"}},
        {"released elsewhere", "play", "bar", {}},
        {"pressed elsewhere, released on play", "bar", "play", {}},
        {"press on a button under another element", "blocked", "blocked", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new menu per case starts with an empty call list, so the comparison below sees this
        // case's calls alone.
        Menu m;
        tap(m.h, centre_of(m.h, c.press_on), centre_of(m.h, c.release_on));
        EXPECT_EQ(m.probe->calls, c.calls);
    }
}

TEST(Button, ShowsPressedOnlyWhileThePointerStaysOnIt) {
    Menu m;
    Button* play = m.h.get<Button>("play");
    const Vec2 on = centre_of(m.h, "play");
    m.h.pointer(on.x, on.y, true);
    m.h.step();
    EXPECT_TRUE(play->pressed());
    EXPECT_EQ(play->state_color(), play->pressed_color);
    // Only y changes, and the pointer stays down. The button stops showing as pressed, but the
    // press still belongs to it, which the return below depends on.
    m.h.pointer(on.x, 900, true);  // dragged off, still held
    m.h.step();
    EXPECT_FALSE(play->pressed());
    m.h.pointer(on.x, on.y, true);  // back on: a release here still clicks
    m.h.step();
    EXPECT_TRUE(play->pressed());
    m.h.pointer(on.x, on.y, false);
    m.h.step();
    EXPECT_FALSE(play->pressed());
    // One entry, not two: leaving and coming back is still a single press.
    EXPECT_EQ(m.probe->calls, std::vector<std::string>{"BTN_Play"});
}

TEST(Button, NotInteractableOrInactiveButtonsDoNotClick) {
    Menu m;
    m.h.get<Button>("play")->interactable = false;
    tap(m.h, centre_of(m.h, "play"), centre_of(m.h, "play"));
    // Switched back on so that the second tap can be stopped only by the object being inactive.
    m.h.get<Button>("play")->interactable = true;
    // Taken while the button is still active, so the tap doesn't depend on the rect of an inactive
    // object.
    const Vec2 at = centre_of(m.h, "play");
    m.h.object("play")->set_active(false);
    tap(m.h, at, at);
    // The probe keeps calls from both taps, so this one check covers both cases.
    EXPECT_TRUE(m.probe->calls.empty());
}

// A press the platform cancels (the window lost the focus) ends without a click.
TEST(Button, ACanceledPressDoesNotClick) {
    Menu m;
    bool cancel = false;
    // The hook holds a reference to the local flag, so no step may run once the flag is out of
    // scope. It is false for the press frame and true for the release frame, so the press itself
    // starts normally.
    m.h.loop().add_hook(FramePhase::input, [&](float) {
        if (cancel) Input::state().canceled = true;
    });
    const Vec2 play = centre_of(m.h, "play");
    m.h.pointer(play.x, play.y, true);
    m.h.step();
    cancel = true;
    // The release is on the button and would click without the cancel.
    m.h.pointer(play.x, play.y, false);
    m.h.step();
    EXPECT_TRUE(m.probe->calls.empty());
    EXPECT_FALSE(m.h.get<Button>("play")->pressed());
}

// UI gets the pointer first: game code sees a press on a button as over the UI.
TEST(Button, PressOnUiIsMarkedOverUiForTheGame) {
    Menu m;
    const Vec2 play = centre_of(m.h, "play");
    m.h.pointer(play.x, play.y, true);
    m.h.step();
    EXPECT_TRUE(Input::pointer_over_ui());
    m.h.pointer(play.x, play.y, false);
    m.h.step();
    EXPECT_TRUE(Input::pointer_over_ui()) << "the release frame belongs to the UI press too";
    m.h.pointer(270, 700, true);  // empty space
    m.h.step();
    EXPECT_FALSE(Input::pointer_over_ui());
}

TEST(Button, ABrokenBindingFailsTheLoadWithOneLineNamingObjectAndField) {
    struct Case {
        const char* name;
        const char* call;
        // Every one of these must occur in the error text. The object id is matched with its
        // quotes, since a bare b would also be found inside other words.
        std::vector<const char*> must_name;
    };
    const std::vector<Case> cases = {
        {"misspelt method",
         R"({"target": {"ref": "m", "component": "ClickProbe"}, "method": "BTN_Plya"})",
         {"'b'", "Button.on_click", "BTN_Plya", "ClickProbe"}},
        {"missing argument",
         R"({"target": {"ref": "m"}, "method": "PressBuyPlayerByIndex"})",
         {"'b'", "Button.on_click", "PressBuyPlayerByIndex", "integer"}},
        {"unknown target",
         R"({"target": {"ref": "ghost"}, "method": "BTN_Play"})",
         {"'b'", "Button.on_click", "ghost"}},
        {"target lacks the component",
         R"({"target": {"ref": "b", "component": "ClickProbe"}, "method": "BTN_Play"})",
         {"'b'", "Button.on_click", "ClickProbe"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneHarness h(register_ui_probe);
        // The case's binding becomes the single on_click entry of b. The last case aims it at b
        // itself, which has a Button but no ClickProbe.
        const std::string scene = std::string(R"({"objects": [
            {"id": "m", "components": [{"type": "ClickProbe"}]},
            {"id": "b", "components": [{"type": "Button", "fields": {"on_click": [)") +
                                  c.call + "]}}]}]}";
        ASSERT_FALSE(h.load_text(scene));
        const std::string& e = h.last_error();
        EXPECT_EQ(e.find('\n'), std::string::npos) << e;
        for (const char* s : c.must_name) EXPECT_NE(e.find(s), std::string::npos) << e;
    }
}

namespace {
// The button's target is its own ancestor, inside the subtree that gets copied, so a copy has to
// point its binding at the new panel.
const char* kPanel = R"({"objects": [
  {"id": "canvas", "components": [{"type": "Canvas"}], "children": [
    {"id": "panel", "components": [{"type": "RectLayout", "fields": {"size_delta": [300, 300]}},
                                   {"type": "ClickProbe"}],
     "children": [
       {"id": "ok", "components": [
          {"type": "RectLayout", "fields": {"size_delta": [200, 100]}},
          {"type": "Image"},
          {"type": "Button", "fields": {"on_click": [
             {"target": {"ref": "panel", "component": "ClickProbe"}, "method": "BTN_Play"}]}}]}]}]}]})";
}  // namespace

// A copied panel's button calls the copy's behaviour, not the original's.
TEST(Button, InstantiatedButtonsCallTheirOwnCopies) {
    SceneHarness h(register_ui_probe);
    set_window(540, 960);
    ASSERT_TRUE(h.load_text(kPanel)) << h.last_error();
    GameObject* original = h.object("panel");
    GameObject* copy = h.world().instantiate(original, original->transform()->parent());
    // With the original inactive, only the copy can take the tap.
    original->set_active(false);
    h.step();
    const Vec2 at = UiSystem::screen_rect(copy).center();
    tap(h, at, at);
    EXPECT_EQ(copy->get_component<ClickProbe>()->calls, std::vector<std::string>{"BTN_Play"});
    EXPECT_TRUE(original->get_component<ClickProbe>()->calls.empty());
}

TEST(Button, AClickWhoseTargetWasDestroyedDoesNothing) {
    SceneHarness h(register_ui_probe);
    set_window(540, 960);
    ASSERT_TRUE(h.load_text(kPanel)) << h.last_error();
    Button* ok = h.get<Button>("ok");
    // Destroys just the probe component; the panel object and the button under it stay.
    h.world().destroy(h.get<ClickProbe>("panel"));
    h.step();
    EXPECT_FALSE(ok->on_click[0].invoke());
    // The result of click() tells whether the button took the click, not whether a bound call ran:
    // here it is true although the sole binding returns false.
    EXPECT_TRUE(ok->click()) << "the button itself still works";
}
