// Mipmap levels made on the CPU: each texel averages the ones it covers, weighted by alpha, so a
// sprite's clear surroundings do not darken its edge when it is drawn small.
#include "platform/render/ImageData.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kv;

namespace {

void expect_near(std::array<uint8_t, 4> got, std::array<uint8_t, 4> want) {
    for (int c = 0; c < 4; ++c)
        EXPECT_LE(std::abs(int(got[c]) - int(want[c])), 1) << "channel " << c;
}

}  // namespace

TEST(ImageData, HalfSizeAveragesTheTexelsEachCoversWeightedByAlpha) {
    ImageData img(4, 2);
    // Left 2x2: two reds and two blues, all opaque. Right 2x2: one opaque white, three clear.
    img.set_pixel(0, 0, {255, 0, 0, 255});
    img.set_pixel(1, 0, {255, 0, 0, 255});
    img.set_pixel(0, 1, {0, 0, 255, 255});
    img.set_pixel(1, 1, {0, 0, 255, 255});
    img.set_pixel(2, 0, {255, 255, 255, 255});
    const ImageData half = img.half_size();
    ASSERT_EQ(half.width(), 2);
    ASSERT_EQ(half.height(), 1);
    expect_near(half.pixel(0, 0), {128, 0, 128, 255});
    // The clear black texels add no grey to the white.
    expect_near(half.pixel(1, 0), {255, 255, 255, 64});
}

TEST(ImageData, HalfSizeStopsAtOneTexelOnEachSide) {
    struct Case {
        int w, h, half_w, half_h;
    } cases[] = {{96, 64, 48, 32}, {3, 1, 1, 1}, {1, 5, 1, 2}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const ImageData half = ImageData(c.w, c.h, {10, 20, 30, 255}).half_size();
        EXPECT_EQ(half.width(), c.half_w);
        EXPECT_EQ(half.height(), c.half_h);
        expect_near(half.pixel(0, 0), {10, 20, 30, 255});  // one colour stays that colour
    }
}
