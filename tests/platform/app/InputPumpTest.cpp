#include <gtest/gtest.h>

#include "platform/app/InputPump.h"
#include "platform/app/Window.h"
#include "platform/core/Pause.h"

using namespace kv;

namespace {
WindowEvent pointer(WindowEvent::Type type, float x, float y, bool touch, int64_t id = 0,
                    int button = 1) {
    WindowEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    e.touch = touch;
    e.pointer_id = id;
    e.button = button;
    return e;
}

WindowEvent key(WindowEvent::Type type, const char* name, bool repeat = false) {
    WindowEvent e;
    e.type = type;
    e.key_name = name;
    e.repeat = repeat;
    return e;
}
}  // namespace

// The window's events reach the input module: fingers by their id (finger 0 is not the mouse),
// the mouse as the mouse, keys by their names.
TEST(InputPump, WindowEventsBecomeInput) {
    using T = WindowEvent::Type;
    // Input is global, so whatever an earlier test left held or typed has to be cleared first.
    Input::state() = InputState{};
    EventInput in;
    Input::begin_frame();
    EXPECT_TRUE(InputPump::apply(pointer(T::pointer_down, 10, 20, true, 0), in));
    // This event also carries id 0, so only the touch flag tells it from the finger. Were it taken
    // for the finger, x would pass through 90.
    EXPECT_TRUE(InputPump::apply(pointer(T::pointer_move, 90, 20, false), in));  // stray mouse
    EXPECT_TRUE(InputPump::apply(pointer(T::pointer_move, 30, 20, true, 0), in));
    EXPECT_TRUE(InputPump::apply(key(T::key_down, "N"), in));
    EXPECT_TRUE(Input::pointer_held());
    EXPECT_EQ(Input::pointer_position(), Vec2(30, 20));
    EXPECT_TRUE(Input::get_key_down(Key::n));

    Input::begin_frame();
    EXPECT_TRUE(InputPump::apply(pointer(T::pointer_up, 10, 20, false, 0, 1), in));  // the mouse
    EXPECT_TRUE(Input::pointer_held()) << "the mouse cannot lift a finger";
    EXPECT_TRUE(InputPump::apply(pointer(T::pointer_up, 35, 20, true, 0), in));
    EXPECT_TRUE(Input::pointer_up());
    EXPECT_TRUE(InputPump::apply(key(T::key_down, "Return", true), in));  // auto-repeat
    EXPECT_FALSE(Input::get_key_down(Key::enter));

    WindowEvent text;
    text.type = T::text_input;
    text.text = "é";
    WindowEvent resize;
    resize.type = T::resized;
    resize.width = 720;
    resize.height = 1280;
    EXPECT_TRUE(InputPump::apply(text, in));
    EXPECT_TRUE(InputPump::apply(resize, in));
    EXPECT_EQ(Input::text_typed(), "é");
    EXPECT_EQ(Input::screen_size(), Vec2(720, 1280));

    // Wheel steps add up over the frame and start again at zero with the next.
    WindowEvent wheel;
    wheel.type = T::wheel;
    wheel.dy = -1.5f;
    EXPECT_TRUE(InputPump::apply(wheel, in));
    EXPECT_TRUE(InputPump::apply(wheel, in));
    // Two steps of -1.5 make -3.
    EXPECT_EQ(Input::wheel(), Vec2(0, -3));
    Input::begin_frame();
    EXPECT_EQ(Input::wheel(), Vec2(0, 0));

    WindowEvent quit;
    quit.type = T::quit;
    EXPECT_FALSE(InputPump::apply(quit, in));
}

// As a phone app in the background: the game holds still while its window has no focus or is
// minimised, and carries on when it is back. The player's own pause is left as it was.
TEST(InputPump, LosingFocusOrMinimisingPausesTheGameUntilItIsBack) {
    using T = WindowEvent::Type;
    struct Case {
        T away, back;
    };
    for (const Case& c : {Case{T::focus_lost, T::focus_gained}, Case{T::minimized, T::restored},
                          Case{T::minimized, T::focus_gained}}) {
        Pause::reset();
        EventInput in;
        WindowEvent e;
        e.type = c.away;
        EXPECT_TRUE(InputPump::apply(e, in));
        EXPECT_TRUE(Pause::has(PauseReason::background));
        EXPECT_TRUE(Pause::active());
        Pause::set(PauseReason::menu, true);
        e.type = c.back;
        EXPECT_TRUE(InputPump::apply(e, in));
        EXPECT_FALSE(Pause::has(PauseReason::background));
        EXPECT_TRUE(Pause::has(PauseReason::menu));
    }
    Pause::reset();
}
