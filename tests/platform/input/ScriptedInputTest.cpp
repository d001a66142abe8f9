/*
 * Parses JSON input scripts and polls them frame by frame into the shared Input state, which the
 * checks then read back. Malformed scripts must fail to parse with an error that says where.
 */
#include <gtest/gtest.h>

#include "platform/input/ScriptedInput.h"

using namespace kv;

TEST(ScriptedInput, AppliesEventsAtTheirTimeOrFrame) {
    auto s = ScriptedInput::parse(
        R"({"events": [{"t": 0.5, "stick": [0, 1]}, {"frame": 3, "key": "n"}, {"t": 1.0, "stick": null},
                       {"t": 0.2, "pointer": [10, 20], "held": true}, {"t": 0.3, "text": "Ann"}]})",
        "script");
    ASSERT_TRUE(s) << s.error();
    // Input state is global, so leftovers from another test are cleared first.
    Input::state() = InputState{};
    auto frame = [&](int64_t f) {
        Input::begin_frame();
        // Time is frame / 60, so frame 12 reaches the event at t 0.2 and frame 30 the one at 0.5,
        // although the script lists them out of order.
        s.value()->poll(f, f / 60.0);
    };
    frame(1);
    EXPECT_FALSE(Input::has_stick());
    frame(3);
    EXPECT_TRUE(Input::get_key_down(Key::n));
    frame(12);
    EXPECT_TRUE(Input::pointer_down());
    EXPECT_EQ(Input::pointer_position(), Vec2(10, 20));
    frame(18);
    EXPECT_EQ(Input::text_typed(), "Ann");
    EXPECT_FALSE(Input::get_key_down(Key::n));
    frame(30);
    EXPECT_TRUE(Input::has_stick());
    EXPECT_EQ(Input::stick(), Vec2(0, 1));
    frame(60);
    EXPECT_FALSE(Input::has_stick());
}

TEST(ScriptedInput, BadScriptsNameTheEvent) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"not json", "script"},
        {R"({"events": [{"stick": [0, 1]}]})", "event 0"},
        {R"({"events": [{"t": 1, "key": "nokey"}]})", "event 0"},
        {R"({"events": [{"t": 1, "key": "n"}, {"t": 2, "stick": [1]}]})", "event 1"},
        {R"({"events": [{"t": 1}]})", "event 0"},
    };
    // Event numbers count from 0: a bad second event reads "event 1".
    for (auto& [text, where] : cases) {
        SCOPED_TRACE(text);
        auto s = ScriptedInput::parse(text, "script");
        ASSERT_FALSE(s);
        EXPECT_NE(s.error().find(where), std::string::npos) << s.error();
    }
}
