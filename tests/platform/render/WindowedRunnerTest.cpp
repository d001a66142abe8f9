// The windowed runner under SDL's offscreen driver: screenshots at game times, the window size
// option, the stop limits, a window that cannot open, the 3D pass drawn below the window's
// resolution under a sharp UI, and the 3D pass carried through its target at every scale.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/Runner.h"
#include "platform/core/Time.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/ImageData.h"
#include "support/LogLines.h"
#include "support/SceneHarness.h"

using namespace kv;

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
    // Restored before the first ASSERT, which would leave the test on failure and let the bad
    // driver name reach later tests in the same process.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("cannot open the window"), std::string::npos) << log.errors[0];
    // The limit was three frames, yet none may run: the failure has to come before the loop's
    // first step.
    EXPECT_EQ(h.loop().frames(), 0);
}

namespace {

// One screenshot of the UI fixture from the windowed runner with the 3D pass at `scale`.
ImageData shot_at_scale(float scale, const char* filter, Vec3* box_on_screen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SceneHarness h(
        nullptr, 1,
        fmt::format(R"({{"render": {{"auto_scale": false, "scale": {}, "filter": "{}"}}}})", scale,
                    filter));
    EXPECT_TRUE(h.load_file(kRunnerFixtures + "ui_overlay.json")) << h.last_error();
    const std::string file = h.data_dir() + "/shot.png";
    RunOptions o;
    o.frames = 3;
    o.screenshots = {{0.0, file}};
    EXPECT_EQ(run_windowed(h.loop(), o), 0);
    *box_on_screen = Camera::main()->world_to_screen_point(Vec3(-0.5f, 0.5f, -0.5f));
    auto img = ImageData::load(file);
    EXPECT_TRUE(img) << img.error();
    if (const char* out = std::getenv("KV_SCALED_TEST_PNG"))
        (void)img->save_png(fmt::format("{}_{}_{}.png", out, scale, filter));
    return img ? std::move(img.value()) : ImageData{};
}

// Pixels along a row from x0 to x1 whose red lies strictly between the two ends' values: the
// width of the blur across an edge.
int edge_ramp(const ImageData& img, int y, int x0, int x1) {
    const int a = img.pixel(x0, y)[0], b = img.pixel(x1, y)[0];
    const int lo = std::min(a, b) + 3, hi = std::max(a, b) - 3;
    int n = 0;
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
        const int r = img.pixel(x, y)[0];
        n += r > lo && r < hi;
    }
    return n;
}

std::string red_row(const ImageData& img, int y, int x0, int x1) {
    std::string out;
    for (int x = x0; x <= x1; ++x) out += std::to_string(img.pixel(x, y)[0]) + " ";
    return out;
}

}  // namespace

TEST(WindowedRunner, ALowSceneScaleBlursThe3DPassButLeavesTheUiAtFullResolution) {
    Vec3 edge_full, edge_low;
    const ImageData full = shot_at_scale(1.0f, "linear", &edge_full);
    const ImageData low = shot_at_scale(0.25f, "linear", &edge_low);  // the 3D pass at 135 x 240
    ASSERT_EQ(low.width(), 540);
    ASSERT_EQ(low.height(), 960);
    ASSERT_EQ(full.width(), 540);

    // The panel with "GO!" and the bar are UI over opaque fills: the same pixels at both scales,
    // text outline and antialiased edges included.
    int differ = 0, checked = 0;
    for (int y = 70; y < 250; ++y)
        for (int x = 110; x < 430; ++x, ++checked) differ += full.pixel(x, y) != low.pixel(x, y);
    for (int y = 842; y < 878; ++y)
        for (int x = 70; x < 470; ++x, ++checked) differ += full.pixel(x, y) != low.pixel(x, y);
    EXPECT_EQ(differ, 0) << "of " << checked << " UI pixels";
    // The bar's left edge is one pixel wide over the blurred 3D behind it.
    const auto inside = low.pixel(70, 860), outside = low.pixel(69, 860);
    EXPECT_TRUE(inside[1] > 200 && inside[0] < 60) << int(inside[0]) << "," << int(inside[1]);
    EXPECT_LT(outside[1], 200);

    // The red box's left edge: a step at full scale, a ramp of several pixels when a quarter of
    // the pixels are scaled up.
    const int y = int(edge_full.y) + 20, x = int(edge_full.x);
    EXPECT_NEAR(edge_low.x, edge_full.x, 0.5f) << "the camera sees the same picture";
    EXPECT_LE(edge_ramp(full, y, x - 12, x + 12), 1) << red_row(full, y, x - 12, x + 12);
    EXPECT_GE(edge_ramp(low, y, x - 12, x + 12), 3) << red_row(low, y, x - 12, x + 12);
    EXPECT_GT(low.pixel(x + 12, y)[0], 120) << "the box is still drawn, scaled to the window";

    // Unfiltered, each of the small picture's pixels is a 4 x 4 block: no ramp, and the edge
    // falls on a block boundary. The UI is as sharp as ever.
    Vec3 edge_blocky;
    const ImageData blocky = shot_at_scale(0.25f, "nearest", &edge_blocky);
    ASSERT_EQ(blocky.width(), 540);
    EXPECT_LE(edge_ramp(blocky, y, x - 12, x + 12), 1) << red_row(blocky, y, x - 12, x + 12);
    int step_at = -1;
    for (int i = x - 12; i < x + 12 && step_at < 0; ++i)
        if (std::abs(blocky.pixel(i + 1, y)[0] - blocky.pixel(i, y)[0]) > 20) step_at = i + 1;
    EXPECT_GE(step_at, 0) << red_row(blocky, y, x - 12, x + 12);
    EXPECT_EQ(step_at % 4, 0) << red_row(blocky, y, x - 12, x + 12);
    for (int yy = 70; yy < 250; yy += 3)
        for (int xx = 110; xx < 430; xx += 3)
            ASSERT_EQ(full.pixel(xx, yy), blocky.pixel(xx, yy)) << xx << "," << yy;
}

// The 3D pass goes through the offscreen target at every scale, full size included, since the
// runner's window has no depth buffer (drawn straight into it, the sky, drawn last, would cover
// the box). The target's picture covers the whole window, in its own colours.
TEST(WindowedRunner, The3DPassReachesTheWholeWindowInItsOwnColoursAtEveryScale) {
    for (const auto& [scale, filter] :
         {std::pair{1.0f, "linear"}, std::pair{0.5f, "nearest"}, std::pair{0.25f, "linear"}}) {
        Vec3 corner;
        const ImageData img = shot_at_scale(scale, filter, &corner);
        ASSERT_EQ(img.width(), 540);
        ASSERT_EQ(img.height(), 960);
        const auto box = img.pixel(int(corner.x) + 12, int(corner.y) + 20);
        EXPECT_TRUE(box[0] > 120 && box[2] < 90)
            << "scale " << scale << ": " << int(box[0]) << "," << int(box[1]) << "," << int(box[2]);
        for (const auto& [x, y] : {std::pair{4, 4}, std::pair{535, 955}}) {
            const auto sky = img.pixel(x, y);
            EXPECT_GT(int(sky[2]), int(sky[0]) + 40)
                << "scale " << scale << ", sky at " << x << "," << y << ": " << int(sky[0]) << ","
                << int(sky[1]) << "," << int(sky[2]);
        }
    }
}
