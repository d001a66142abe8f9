#include "platform/render/PlainParts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::array<uint8_t, 4> kFill{255, 255, 255, 64}, kRim{255, 255, 255, 230};

// The joystick's kind of picture: a translucent disc inside a solid rim, clear outside.
ImageData ring(int size) {
    ImageData img(size, size, {255, 255, 255, 0});
    const float c = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(float(x) + 0.5f - c, float(y) + 0.5f - c);
            if (d < c - 12.0f)
                img.set_pixel(x, y, kFill);
            else if (d < c - 2.0f)
                img.set_pixel(x, y, kRim);
        }
    return img;
}

}  // namespace

TEST(PlainParts, PartsLieInTheMiddleColourWithRoomForFilteringAndCoverMostOfIt) {
    const ImageData img = ring(256);
    const PlainParts p = PlainParts::find(img);
    EXPECT_EQ(p.color, kFill);
    ASSERT_FALSE(p.parts.empty());
    double area = 0;
    float last_v = 0;
    for (const PlainParts::Part& part : p.parts) {
        EXPECT_GE(part.v0, last_v);  // bands top to bottom, not overlapping
        last_v = part.v1;
        const int x0 = int(std::lround(part.u0 * 256)), x1 = int(std::lround(part.u1 * 256));
        const int y0 = int(std::lround(part.v0 * 256)), y1 = int(std::lround(part.v1 * 256));
        area += double(x1 - x0) * double(y1 - y0);
        // Every texel within 8 of the part (what mipmaps and filtering reach) has the colour.
        for (int y = y0 - 8; y < y1 + 8; ++y)
            for (int x = x0 - 8; x < x1 + 8; ++x) {
                ASSERT_TRUE(x >= 0 && y >= 0 && x < 256 && y < 256);
                ASSERT_EQ(img.pixel(x, y), kFill) << x << "," << y;
            }
    }
    const double disc = 3.14159 * 116.0 * 116.0;
    EXPECT_GT(area, 0.6 * disc);
}

TEST(PlainParts, PicturesWithoutAWideMiddleColourHaveNone) {
    struct Case {
        const char* what;
        ImageData image;
    };
    ImageData stripes(128, 128, {0, 0, 0, 255});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; x += 12) stripes.set_pixel(x, y, {255, 0, 0, 255});
    const Case cases[] = {
        {"too small for the margins", ImageData(24, 24, {255, 255, 255, 255})},
        {"no run wide enough", std::move(stripes)},
    };
    for (const Case& c : cases) EXPECT_TRUE(PlainParts::find(c.image).parts.empty()) << c.what;
}
