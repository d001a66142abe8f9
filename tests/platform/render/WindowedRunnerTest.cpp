// The windowed runner under SDL's offscreen driver: screenshots at game times, the window size
// option, the stop limits, and a window that cannot open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/Runner.h"
#include "platform/core/Time.h"
#include "platform/render/ImageData.h"
#include "support/LogLines.h"
#include "support/SceneHarness.h"

namespace {

const std::string kRunnerFixtures = std::string(KV_SOURCE_DIR) + "/tests/fixtures/render/";

}  // namespace

TEST(WindowedRunner, SavesScreenshotsAtTheirGameTimesAndStopsAtTheLimit) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kRunnerFixtures + "box_on_ground.json")) << h.last_error();
    LogLines log;
    const std::string a = h.data_dir() + "/a.png", b = h.data_dir() + "/b.png";
    RunOptions o;
    o.seconds = 0.5;
    o.window_w = 300;
    o.window_h = 480;
    o.screenshots = {{0.4, b}, {0.1, a}, {2.0, h.data_dir() + "/late.png"}};  // out of order
    EXPECT_EQ(run_windowed(h.loop(), o), 0);
    // Offscreen frames are exactly 1/60 s, so the limit lands on frame 30.
    EXPECT_NEAR(Time::time(), 0.5, 1e-6);
    EXPECT_EQ(h.loop().frames(), 30);
    for (const std::string& file : {a, b}) {
        auto img = ImageData::load(file);
        ASSERT_TRUE(img) << img.error();
        EXPECT_EQ(img->width(), 300);
        EXPECT_EQ(img->height(), 480);
        const auto top = img->pixel(150, 2);
        EXPECT_GT(top[2], top[0] + 40) << "sky blue at the top of " << file;
    }
    EXPECT_TRUE(log.has_info("offscreen")) << "one line says no display is needed";
    EXPECT_TRUE(log.has_info("0.10 s"));
    // A shot past the end of the run is reported, not silently dropped.
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("2.00 s not taken"), std::string::npos) << log.errors[0];
    EXPECT_FALSE(std::filesystem::exists(h.data_dir() + "/late.png"));
}

TEST(WindowedRunner, AWindowThatCannotOpenSaysWhyAndFails) {
    setenv("SDL_VIDEODRIVER", "no_such_driver", 1);
    SceneHarness h;
    LogLines log;
    RunOptions o;
    o.frames = 3;
    EXPECT_EQ(run_windowed(h.loop(), o), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("cannot open the window"), std::string::npos) << log.errors[0];
    EXPECT_EQ(h.loop().frames(), 0);
}
