#include "platform/render/SkyGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

using namespace kv;

namespace {

// The inverse view-projection of the portrait race camera, pitched down by `pitch` degrees.
Mat4 inverse_for_pitch(float pitch) {
    CameraView cam;
    cam.position = Vec3(0.0f, 14.0f, -17.5f);
    cam.rotation = glm::angleAxis(glm::radians(pitch), Vec3(1.0f, 0.0f, 0.0f));
    return glm::inverse(cam.view_projection(540.0f / 960.0f));
}

float lowest_row(const std::vector<SkyVertex>& v) {
    float y = 1.0f;
    for (const SkyVertex& s : v) y = std::min(y, s.ndc.y);
    return y;
}

}  // namespace

TEST(SkyGeometry, ColourRunsFromGroundThroughHorizonToTop) {
    const SkyGradient sky;
    EXPECT_EQ(sky::color(sky, 0.0f), sky.horizon);
    EXPECT_EQ(sky::color(sky, 1.0f), sky.top);
    // Below the horizon the ground colour is reached at 1 / kGroundFade and then stays.
    EXPECT_EQ(sky::color(sky, -1.0f / sky::kGroundFade), sky.ground);
    EXPECT_EQ(sky::color(sky, -0.9f), sky.ground);
    const Vec3 halfway = sky::color(sky, -0.5f / sky::kGroundFade);
    EXPECT_NEAR(halfway.b, (sky.horizon.b + sky.ground.b) * 0.5f, 1e-5f);
}

// The frame is cleared to the ground colour, so rows that are all ground colour are left out
// and everything that is drawn still matches the gradient at its corners.
TEST(SkyGeometry, LeavesOutOnlyTheRowsThatAreAllGroundColour) {
    const SkyGradient sky;
    // The screen spans 60 degrees: at a pitch of 30 its top edge looks at the horizon.
    enum Drawn { whole_screen, band_at_top, nothing };
    struct Case {
        float pitch;
        Drawn drawn;
    };
    for (const Case c : {Case{30.0f, band_at_top}, Case{40.0f, band_at_top},
                         Case{-20.0f, whole_screen}, Case{-60.0f, whole_screen},
                         Case{60.0f, nothing}, Case{90.0f, nothing}}) {
        std::vector<SkyVertex> v;
        sky::build(inverse_for_pitch(c.pitch), sky, v);
        ASSERT_EQ(v.size() % 6, 0u) << c.pitch;
        if (c.drawn == nothing) {
            EXPECT_TRUE(v.empty()) << c.pitch;
            continue;
        }
        if (c.drawn == whole_screen) {
            EXPECT_EQ(v.size(), size_t(sky::kRows * sky::kColumns * 6)) << c.pitch;
            continue;
        }
        ASSERT_FALSE(v.empty()) << c.pitch;
        // Looking down, the top of the screen shows the gradient and the bottom does not.
        const float lowest = lowest_row(v);
        EXPECT_GT(lowest, -1.0f) << c.pitch;
        EXPECT_LT(v.size(), size_t(sky::kRows * sky::kColumns * 6) / 2) << c.pitch;
        // The first left-out row is all ground colour; the lowest drawn row is not.
        bool any_not_ground = false;
        for (const SkyVertex& s : v)
            if (s.ndc.y == lowest && s.color != sky.ground) any_not_ground = true;
        EXPECT_FALSE(any_not_ground) << "the lowest drawn edge borders the clear colour";
        bool top_not_ground = false;
        for (const SkyVertex& s : v)
            if (s.ndc.y == 1.0f && s.color != sky.ground) top_not_ground = true;
        EXPECT_TRUE(top_not_ground) << c.pitch;
    }
}
