/*
 * Feeds pointer, key, text, focus and resize events to an EventInput and checks what game code
 * then reads through Input. Pointer tests describe a run as a list of frames; each frame is begun,
 * given its events and then recorded, so the expectations index frames. The state behind Input
 * outlives a single EventInput, which is why runs and key tests first replace it with a fresh one.
 * That also lets a test read Input after its run has returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/core/Settings.h"
#include "platform/input/EventInput.h"

using namespace kv;

namespace {
// What game code can read after a frame.
struct Seen {
    Vec2 pointer;
    bool held, down, up;
    float moved_x;  // pixels
    std::vector<std::pair<int, Touch::Phase>> touches;
    bool operator==(const Seen& o) const {
        return pointer == o.pointer && held == o.held && down == o.down && up == o.up &&
               moved_x == o.moved_x && touches == o.touches;
    }
};

Seen seen() {
    Seen s{Input::pointer_position(), Input::pointer_held(),    Input::pointer_down(),
           Input::pointer_up(),       Input::pointer_delta().x, {}};
    for (const Touch& t : Input::touches()) s.touches.emplace_back(t.id, t.phase);
    // Ordered by touch id, so comparisons do not depend on the order in which Input lists its
    // touches.
    std::sort(s.touches.begin(), s.touches.end());
    return s;
}

// Runs frames of events through one EventInput and records what each frame showed.
std::vector<Seen> run(const std::vector<std::function<void(EventInput&)>>& frames) {
    // Without this, a button or touch left down by an earlier run would show up in the first
    // frame.
    Input::state() = InputState{};
    EventInput in;
    std::vector<Seen> out;
    for (const auto& f : frames) {
        // Beginning a frame drops the last one's presses, releases and movement, so it has to come
        // before the events; after them it would wipe what seen() is about to read.
        Input::begin_frame();
        f(in);
        out.push_back(seen());
    }
    return out;
}

using Phase = Touch::Phase;
}  // namespace

// The same press, drag and lift by the mouse and by a finger read the same to the game.
TEST(EventInput, MouseAndTouchBehaveTheSame) {
    // Finger 7 is an arbitrary platform id. Both cases expect touch 0, so the game sees ids handed
    // out by EventInput and not the platform's.
    for (int64_t pointer : {EventInput::kMouse, int64_t(7)}) {
        SCOPED_TRACE(pointer == EventInput::kMouse ? "mouse" : "finger");
        const auto frames = run({
            [&](EventInput& in) {
                in.pointer_down(pointer, {100, 200});
            },
            [&](EventInput& in) {
                in.pointer_move(pointer, {130, 210});
            },
            [&](EventInput&) {},
            [&](EventInput& in) {
                in.pointer_up(pointer, {140, 210});
            },
            [&](EventInput&) {},
        });
        ASSERT_EQ(frames.size(), 5u);
        EXPECT_EQ(frames[0], (Seen{{100, 200}, true, true, false, 0, {{0, Phase::began}}}));
        EXPECT_EQ(frames[1], (Seen{{130, 210}, true, false, false, 30, {{0, Phase::moved}}}));
        // No event arrived in this frame: the touch stays listed as stationary and the movement
        // falls back to 0.
        EXPECT_EQ(frames[2], (Seen{{130, 210}, true, false, false, 0, {{0, Phase::stationary}}}));
        // The lift brings its own position, 140 against the last 130, so the release frame still
        // reports 10 pixels of movement. The pointer then stays at that spot with no touch left.
        EXPECT_EQ(frames[3], (Seen{{140, 210}, false, false, true, 10, {{0, Phase::ended}}}));
        EXPECT_EQ(frames[4], (Seen{{140, 210}, false, false, false, 0, {}}));
    }
}

// A tap within one frame still shows its touch beginning, then ending in the next frame.
TEST(EventInput, AOneFrameTapShowsBeganThenEnded) {
    for (int64_t pointer : {EventInput::kMouse, int64_t(7)}) {
        SCOPED_TRACE(pointer == EventInput::kMouse ? "mouse" : "finger");
        const auto frames = run({
            [&](EventInput& in) {
                in.pointer_down(pointer, {50, 60});
                in.pointer_move(pointer, {55, 60});
                in.pointer_up(pointer, {55, 60});
            },
            [&](EventInput&) {},
            [&](EventInput&) {},
        });
        // Press and release both show in this frame although held is already false, so code that
        // polls either one does not miss the tap. Movement is 55 - 50 = 5. A touch has one phase
        // per frame, so the end is put off to the next.
        EXPECT_EQ(frames[0], (Seen{{55, 60}, false, true, true, 5, {{0, Phase::began}}}));
        EXPECT_EQ(frames[1], (Seen{{55, 60}, false, false, false, 0, {{0, Phase::ended}}}));
        EXPECT_TRUE(frames[2].touches.empty());
    }
    // The same for an extra finger.
    const auto extra = run({
        [](EventInput& in) {
            in.pointer_down(1, {0, 0});
        },
        [](EventInput& in) {
            // Finger 1 is still down as touch 0, so this tap becomes touch 1 and goes through the
            // same two phases.
            in.pointer_down(2, {9, 9});
            in.pointer_up(2, {9, 9});
        },
        [](EventInput&) {},
    });
    EXPECT_EQ(extra[1].touches,
              (std::vector<std::pair<int, Phase>>{{0, Phase::stationary}, {1, Phase::began}}));
    EXPECT_EQ(extra[2].touches,
              (std::vector<std::pair<int, Phase>>{{0, Phase::stationary}, {1, Phase::ended}}));
}

TEST(EventInput, ExtraFingersAreExtraTouchesAndLeaveThePrimaryPointerAlone) {
    const auto frames = run({
        [](EventInput& in) {
            in.pointer_down(5, {10, 10});
        },
        [](EventInput& in) {
            in.pointer_down(9, {300, 300});
            in.pointer_move(9, {310, 300});
        },
        [](EventInput& in) {
            // Finger 9 stays down but does not take over as primary: the pointer reports its
            // release, and 9 goes on as touch 1.
            in.pointer_up(5, {10, 10});
            in.pointer_move(9, {320, 300});
        },
        [](EventInput& in) {
            in.pointer_down(11, {50, 50});
        },
        [](EventInput& in) {
            in.pointer_up(9, {320, 300});
        },
    });
    EXPECT_EQ(frames[1].touches,
              (std::vector<std::pair<int, Phase>>{{0, Phase::stationary}, {1, Phase::began}}));
    EXPECT_EQ(frames[1].pointer, Vec2(10, 10));
    EXPECT_TRUE(frames[2].up);
    EXPECT_EQ(frames[2].touches,
              (std::vector<std::pair<int, Phase>>{{0, Phase::ended}, {1, Phase::moved}}));
    // With the primary lifted, the next finger down becomes the primary pointer.
    EXPECT_TRUE(frames[3].down);
    EXPECT_EQ(frames[3].pointer, Vec2(50, 50));
    // Finger 11 took touch id 0, free since finger 5 lifted, while finger 9 kept id 1 to its end.
    // Lifting 9 leaves the pointer held, because 11 is the primary now.
    EXPECT_EQ(frames[4].touches,
              (std::vector<std::pair<int, Phase>>{{0, Phase::stationary}, {1, Phase::ended}}));
    EXPECT_TRUE(frames[4].held);
}

TEST(EventInput, OnlyTheLeftButtonPressesButHoverStillMovesTheAxis) {
    const auto frames = run({
        [](EventInput& in) {
            // The last argument is the button; with 3 the press is not counted, so neither held
            // nor down is set.
            in.pointer_down(EventInput::kMouse, {10, 10}, 3);
        },
        [](EventInput& in) {
            in.pointer_move(EventInput::kMouse, {25, 40});
        },
        [](EventInput& in) {
            // Finger 7 was never put down, so its move must not drag the pointer away from where
            // the mouse left it.
            in.pointer_move(7, {400, 400});
        },  // a stray finger move
    });
    EXPECT_FALSE(frames[0].held);
    EXPECT_FALSE(frames[0].down);
    EXPECT_EQ(frames[1].pointer, Vec2(25, 40));
    EXPECT_FALSE(frames[1].held);
    EXPECT_EQ(frames[2].pointer, Vec2(25, 40));
}

TEST(EventInput, KeysTextAndFocusLoss) {
    Input::state() = InputState{};
    EventInput in;
    Input::begin_frame();
    in.key_down(Key::left);
    // The repeat adds no second entry, so keys_down holds one key below.
    in.key_down(Key::left, true);  // auto-repeat
    // The second letter takes more than one byte in UTF-8, so this also checks that typed text
    // passes through whole.
    in.text("Añ");
    EXPECT_TRUE(Input::get_key_down(Key::left));
    EXPECT_TRUE(Input::get_key(Key::left));
    EXPECT_EQ(Input::state().keys_down.size(), 1u);
    EXPECT_EQ(Input::text_typed(), "Añ");

    Input::begin_frame();
    EXPECT_FALSE(Input::get_key_down(Key::left));
    // A press shows for one frame only, while the held state lasts until a release or a loss of
    // focus.
    EXPECT_TRUE(Input::get_key(Key::left));
    EXPECT_TRUE(Input::text_typed().empty());
    in.pointer_down(EventInput::kMouse, {5, 5});
    in.pointer_down(3, {50, 50});

    Input::begin_frame();
    // Everything held is let go at once, with no release events sent. The pointer reports up as
    // well as canceled, so code can tell an interrupted press from a real lift.
    in.focus_lost();
    EXPECT_FALSE(Input::get_key(Key::left));
    EXPECT_FALSE(Input::pointer_held());
    EXPECT_TRUE(Input::pointer_up());
    EXPECT_TRUE(Input::pointer_canceled());
    for (const Touch& t : Input::touches()) EXPECT_EQ(t.phase, Touch::Phase::canceled);
    Input::begin_frame();
    EXPECT_TRUE(Input::touches().empty());
}

// Typing a name with an N in it must not fire the game's N key; editing keys still pass.
TEST(EventInput, LetterKeysAreTypingWhileAnInputFieldHasFocus) {
    Input::state() = InputState{};
    EventInput in;
    Input::begin_frame();
    // Set by hand here, standing for a field that has focus. Letters and space then arrive only
    // through text(), while Backspace and Enter still count as keys.
    Input::state().text_input_wanted = true;
    in.key_down(Key::n);
    in.key_down(Key::space);
    in.key_down(Key::backspace);
    in.key_down(Key::enter);
    in.text("n ");
    EXPECT_FALSE(Input::get_key_down(Key::n));
    EXPECT_FALSE(Input::get_key_down(Key::space));
    EXPECT_TRUE(Input::get_key_down(Key::backspace));
    EXPECT_TRUE(Input::get_key_down(Key::enter));
    EXPECT_EQ(Input::text_typed(), "n ");
    Input::begin_frame();
    Input::state().text_input_wanted = false;
    // N had no release since the press made during typing, yet this one counts as new.
    in.key_down(Key::n);
    EXPECT_TRUE(Input::get_key_down(Key::n));
}

// A held editing key repeats while a field takes text (holding Backspace clears a name); other
// keys, and every key outside a field, count once per press.
TEST(EventInput, HeldEditingKeysRepeatOnlyWhileAFieldTakesText) {
    for (bool field : {true, false}) {
        SCOPED_TRACE(field ? "a field has focus" : "no field");
        Input::state() = InputState{};
        EventInput in;
        Input::begin_frame();
        Input::state().text_input_wanted = field;
        in.key_down(Key::backspace);
        in.key_down(Key::backspace, true);
        in.key_down(Key::backspace, true);
        in.key_down(Key::enter);
        in.key_down(Key::enter, true);
        const auto count = [](Key k) {
            const auto& down = Input::state().keys_down;
            return std::count(down.begin(), down.end(), k);
        };
        // With a field, one press and two repeats give three entries, so keys_down can hold the
        // same key more than once. Enter does not repeat even then, and keys_held lists each of
        // the two keys once.
        EXPECT_EQ(count(Key::backspace), field ? 3 : 1);
        EXPECT_EQ(count(Key::enter), 1);
        EXPECT_EQ(Input::state().keys_held.size(), 2u);
    }
}

TEST(EventInput, PlatformKeyNames) {
    // Two platform names may lead to one key, as with both Enter keys. A name outside the table,
    // or an empty one, gives Key::none.
    const std::vector<std::pair<const char*, Key>> names = {
        {"Return", Key::enter},  {"Keypad Enter", Key::enter},
        {"Escape", Key::escape}, {"Backspace", Key::backspace},
        {"Space", Key::space},   {"N", Key::n},
        {"R", Key::r},           {"Left", Key::left},
        {"Down", Key::down},     {"Home", Key::home},
        {"End", Key::end},       {"Delete", Key::del},
        {"F1", Key::none},       {"", Key::none}};
    for (const auto& [name, key] : names)
        EXPECT_EQ(EventInput::key_by_platform_name(name), key) << name;
}

// "Mouse X" is the horizontal movement times the axis scale from the settings.
TEST(EventInput, TheMouseXAxisScalesPixelsBySetting) {
    // The first case leaves the setting out and so checks the default scale of 0.1.
    for (const auto& [settings, scale] : std::vector<std::pair<const char*, float>>{
             {R"({})", 0.1f}, {R"({"input": {"mouse_axis_scale": 0.5}})", 0.5f}}) {
        SCOPED_TRACE(settings);
        Settings::set_json(nlohmann::json::parse(settings));
        const auto frames = run({
            [](EventInput& in) {
                // Places the mouse first, so the second frame's movement is 140 - 100 = 40 pixels.
                in.pointer_move(EventInput::kMouse, {100, 0});
            },
            [](EventInput& in) {
                in.pointer_move(EventInput::kMouse, {140, 0});
            },
        });
        // 40 pixels give 4 at scale 0.1 and 20 at 0.5. Only the axis is scaled; the pointer's own
        // movement stays in pixels.
        EXPECT_FLOAT_EQ(Input::mouse_x_axis(), 40 * scale);
        EXPECT_FLOAT_EQ(frames[1].moved_x, 40);
    }
    // Settings outlast the test, so the scale of 0.5 is taken out again for those that follow.
    Settings::set_json(nlohmann::json::object());
}

TEST(EventInput, ResizeSetsTheScreenSizeAndIgnoresEmptySizes) {
    Input::state() = InputState{};
    EventInput in;
    in.resize({720, 1280});
    // A zero size leaves the last real one in place, so code that divides by the screen size keeps
    // a usable value.
    in.resize({0, 0});
    EXPECT_EQ(Input::screen_size(), Vec2(720, 1280));
}
