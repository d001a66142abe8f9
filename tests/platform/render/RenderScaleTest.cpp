// The 3D pass's scale: fixed, or chosen from fed frame times (no clock is read here).
#include "platform/render/RenderScale.h"

#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "platform/core/Settings.h"
#include "support/LogLines.h"

using namespace kv;

namespace {

constexpr float kScaleMs = 0.001f;

RenderScaleConfig auto_config(float start) {
    RenderScaleConfig c;
    c.automatic = true;
    c.scale = start;
    return c;  // 0.5 .. 1.0 in steps of 0.1, 60 fps, decisions every 30 frames
}

// Feeds `frames` frames whose time follows the current scale; returns the number of changes.
int feed_frames(RenderScale& s, int frames, const std::function<float(float)>& ms_at_scale) {
    int changes = 0;
    for (int i = 0; i < frames; ++i) changes += s.add_frame(ms_at_scale(s.scale()) * kScaleMs);
    return changes;
}

}  // namespace

TEST(RenderScale, FixedScaleIgnoresFrameTimes) {
    RenderScaleConfig c;
    c.automatic = false;
    c.scale = 0.3f;  // below the automatic range: a fixed scale is taken as given
    RenderScale s(c);
    EXPECT_FLOAT_EQ(s.scale(), 0.3f);
    EXPECT_EQ(feed_frames(s, 300, [](float) { return 100.0f; }), 0);
    EXPECT_FLOAT_EQ(s.scale(), 0.3f);
}

TEST(RenderScale, TooSlowStepsDownFarEnoughAtTheEndOfAWindow) {
    struct Case {
        float start, ms, expected;
    };
    // 38 fps at full size: the square law puts 60 fps near 0.76, snapped down to 0.7. Just over
    // the budget takes one step; far over stops at the floor.
    for (const Case& k : {Case{1.0f, 26.3f, 0.7f}, Case{1.0f, 17.8f, 0.9f},
                          Case{0.8f, 200.0f, 0.5f}, Case{0.5f, 40.0f, 0.5f}}) {
        RenderScale s(auto_config(k.start));
        EXPECT_EQ(feed_frames(s, 29, [&](float) { return k.ms; }), 0)
            << "no decision before 30 frames";
        EXPECT_FLOAT_EQ(s.scale(), k.start);
        feed_frames(s, 1, [&](float) { return k.ms; });
        EXPECT_NEAR(s.scale(), k.expected, 1e-5f) << k.start << " at " << k.ms << " ms";
        EXPECT_NEAR(s.last_typical(), k.ms * kScaleMs, 1e-6f);
    }
}

TEST(RenderScale, OneSlowFrameInAWindowMovesNothing) {
    RenderScale s(auto_config(1.0f));
    for (int i = 0; i < 90; ++i)
        EXPECT_FALSE(s.add_frame((i % 30 == 7 ? 120.0f : 12.0f) * kScaleMs));
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
}

TEST(RenderScale, StepsUpOnlyWithRoomAtTheLargerScale) {
    // Plenty of room: one step a window, up to the ceiling and no further.
    RenderScale fast(auto_config(0.5f));
    EXPECT_EQ(feed_frames(fast, 30 * 10, [](float) { return 4.0f; }), 5);
    EXPECT_FLOAT_EQ(fast.scale(), 1.0f);
    // 14 ms at 0.7 fits, but 0.8 would predict 18 ms: it stays put instead of swinging.
    RenderScale close(auto_config(0.7f));
    EXPECT_EQ(feed_frames(close, 30 * 20, [](float) { return 14.0f; }), 0);
    EXPECT_FLOAT_EQ(close.scale(), 0.7f);
}

TEST(RenderScale, ConvergesOnAMachineWhoseCostFollowsThePixelCount) {
    // A 1080 x 1920 frame: 4 ms of fixed work plus 22 ms of pixels at full size (38 fps).
    RenderScale s(auto_config(1.0f));
    const auto machine = [](float scale) { return 4.0f + 22.0f * scale * scale; };
    feed_frames(s, 30 * 60, machine);
    EXPECT_LT(machine(s.scale()), 1000.0f / 60.0f);
    EXPECT_GE(s.scale(), 0.7f) << "no lower than the budget needs";
    EXPECT_EQ(feed_frames(s, 30 * 60, machine), 0) << "settled";
}

TEST(RenderScale, AStepUpThatMustBeTakenBackWaitsLongerEachTime) {
    // The cost jumps past 0.7 where the square law does not see it coming: every step up to 0.8
    // is too slow. The waits between tries grow, so few windows miss the budget.
    RenderScale s(auto_config(0.6f));
    int slow_windows = 0, windows = 0;
    for (int i = 0; i < 30 * 200; ++i) {
        const float ms = s.scale() > 0.75f ? 22.0f : 9.0f;
        if (i % 30 == 29) {
            ++windows;
            slow_windows += ms > 17.0f;
        }
        s.add_frame(ms * kScaleMs);
    }
    EXPECT_GT(slow_windows, 0);
    EXPECT_LE(slow_windows * 10, windows) << "at most a tenth of the windows over budget";
    EXPECT_LE(s.scale(), 0.8f);
}

TEST(RenderScale, ReadsTheRenderSettingsAndRefusesBadValues) {
    LogLines log;
    Settings::set_json(nlohmann::json::parse(
        R"({"render": {"auto_scale": false, "scale": 0.6, "min_scale": 0.4, "target_fps": 30,
                       "filter": "linear"}})"));
    RenderScaleConfig c = RenderScaleConfig::from_settings();
    EXPECT_FALSE(c.automatic);
    EXPECT_FLOAT_EQ(c.scale, 0.6f);
    EXPECT_FLOAT_EQ(c.min_scale, 0.4f);
    EXPECT_FLOAT_EQ(c.max_scale, 1.0f);
    EXPECT_FLOAT_EQ(c.target_fps, 30.0f);
    EXPECT_FALSE(c.nearest);
    EXPECT_TRUE(log.errors.empty());

    struct Bad {
        const char* json;
        const char* names;
    };
    for (const Bad& b :
         {Bad{R"({"render": {"scale": 0}})", "render.scale"},
          Bad{R"({"render": {"scale": "auto"}})", "render.scale"},
          Bad{R"({"render": {"min_scale": 2}})", "render.min_scale"},
          Bad{R"({"render": {"min_scale": 0.8, "max_scale": 0.6}})", "render.max_scale"},
          Bad{R"({"render": {"target_fps": -1}})", "render.target_fps"},
          Bad{R"({"render": {"filter": "cubic"}})", "render.filter"}}) {
        log.clear();
        Settings::set_json(nlohmann::json::parse(b.json));
        c = RenderScaleConfig::from_settings();
        ASSERT_EQ(log.errors.size(), 1u) << b.json;
        EXPECT_NE(log.errors[0].find(b.names), std::string::npos) << log.errors[0];
        EXPECT_GT(c.scale, 0.0f);
        EXPECT_LE(c.min_scale, c.max_scale);
        EXPECT_GT(c.target_fps, 0.0f);
        EXPECT_TRUE(c.nearest);
    }
    Settings::set_json(nlohmann::json::object());
}

TEST(RenderScale, ADriverThatQueuesFramesAndStallsOnSomeIsSeenAsSlow) {
    // Most frames return at once (drawing is queued), every fourth waits for the queue: 2 ms
    // and 80 ms come to over 18 ms a frame, too slow for 60 fps though most frames look fast.
    RenderScale s(auto_config(1.0f));
    for (int i = 0; i < 30; ++i) s.add_frame((i % 4 == 3 ? 80.0f : 2.0f) * kScaleMs);
    EXPECT_LT(s.scale(), 1.0f);
}

TEST(RenderScale, AStepDownThatDoesNotPayIsTakenBackForGood) {
    // Drawing the scaled picture onto the window costs 17 ms whatever the scale: below full
    // size, frames get slower, not faster, even at the smallest scale (tried once after the
    // first step). The scale goes back to 1 and stays there.
    RenderScale s(auto_config(1.0f));
    const auto machine = [](float scale) {
        return 4.0f + 22.0f * scale * scale + (scale < 0.999f ? 17.0f : 0.0f);
    };
    EXPECT_EQ(feed_frames(s, 30 * 100, machine), 3);
    EXPECT_FLOAT_EQ(s.scale(), 1.0f);
    // Where the step does pay, it is kept (the same machine with a cheap upscale).
    RenderScale paying(auto_config(1.0f));
    feed_frames(paying, 30 * 100, [](float scale) {
        return 4.0f + 22.0f * scale * scale + (scale < 0.999f ? 1.0f : 0.0f);
    });
    EXPECT_LE(paying.scale(), 0.7f);
}

TEST(RenderScale, AFirstStepDownThatDoesNotPayTriesTheSmallestScale) {
    // A 15 ms upscale eats what the step to 0.7 saves (26 ms at 1, 29.8 at 0.7), but at 0.5
    // frames take 24.5 ms: the smallest scale is tried and kept, and nothing moves after.
    RenderScale s(auto_config(1.0f));
    const auto machine = [](float scale) {
        return 4.0f + 22.0f * scale * scale + (scale < 0.999f ? 15.0f : 0.0f);
    };
    EXPECT_EQ(feed_frames(s, 30 * 100, machine), 2);
    EXPECT_FLOAT_EQ(s.scale(), 0.5f);
    // A step down between two scaled sizes that does not pay is still taken back at once.
    RenderScale scaled(auto_config(0.8f));
    EXPECT_EQ(feed_frames(scaled, 30 * 100, [](float scale) {
                  return scale < 0.75f ? 40.0f : 20.0f;
              }),
              2);
    EXPECT_FLOAT_EQ(scaled.scale(), 0.8f);
}
