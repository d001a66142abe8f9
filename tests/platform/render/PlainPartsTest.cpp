#include "platform/render/PlainParts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace kv;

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

TEST(PlainParts, PartsLieInOneColourWithRoomForFilteringAndCoverMostOfTheFlatAreas) {
    const ImageData img = ring(256);
    const PlainParts p = PlainParts::find(img);
    ASSERT_FALSE(p.parts.empty());
    double fill = 0, clear = 0;
    float last_v = 0, last_u = 0;
    for (const PlainParts::Part& part : p.parts) {
        // Bands top to bottom, parts left to right in a band, none overlapping.
        EXPECT_GE(part.v0, last_v);
        if (part.v0 > last_v) last_u = 0;
        EXPECT_GE(part.u0, last_u);
        last_v = part.v0, last_u = part.u1;
        const int x0 = int(std::lround(part.u0 * 256)), x1 = int(std::lround(part.u1 * 256));
        const int y0 = int(std::lround(part.v0 * 256)), y1 = int(std::lround(part.v1 * 256));
        (part.color == kFill ? fill : clear) += double(x1 - x0) * double(y1 - y0);
        // Every texel within 8 of the part (what mipmaps and filtering reach; past the edge the
        // edge repeats) has the part's colour.
        for (int y = std::max(0, y0 - 8); y < std::min(256, y1 + 8); ++y)
            for (int x = std::max(0, x0 - 8); x < std::min(256, x1 + 8); ++x)
                ASSERT_EQ(img.pixel(x, y), part.color) << x << "," << y;
    }
    EXPECT_GT(fill, 0.6 * 3.14159 * 116.0 * 116.0);
    EXPECT_GT(clear, 0.2 * (256.0 * 256.0 - 3.14159 * 128.0 * 128.0));  // the clear corners
}

// Parts for enlarged draws keep only the room bilinear filtering of the picture itself needs,
// in thinner bands, so they cover more of a round picture than the parts for any size.
TEST(PlainParts, ClosePartsKeepLessRoomAndCoverMore) {
    const ImageData img = ring(256);
    const PlainParts p = PlainParts::find(img);
    auto area = [](const std::vector<PlainParts::Part>& parts, const std::array<uint8_t, 4>& c) {
        double a = 0;
        for (const PlainParts::Part& part : parts)
            if (part.color == c) a += double(part.u1 - part.u0) * double(part.v1 - part.v0);
        return a * 256.0 * 256.0;
    };
    ASSERT_FALSE(p.close.empty());
    for (const PlainParts::Part& part : p.close) {
        const int x0 = int(std::lround(part.u0 * 256)), x1 = int(std::lround(part.u1 * 256));
        const int y0 = int(std::lround(part.v0 * 256)), y1 = int(std::lround(part.v1 * 256));
        EXPECT_LE(y1 - y0, 8) << "bands of 8 texels";
        for (int y = std::max(0, y0 - 2); y < std::min(256, y1 + 2); ++y)
            for (int x = std::max(0, x0 - 2); x < std::min(256, x1 + 2); ++x)
                ASSERT_EQ(img.pixel(x, y), part.color) << x << "," << y;
    }
    const double disc = 3.14159 * 116.0 * 116.0;
    EXPECT_GT(area(p.close, kFill), 0.85 * disc);
    EXPECT_GT(area(p.close, kFill), area(p.parts, kFill) + 0.1 * disc);
    EXPECT_GT(area(p.close, {255, 255, 255, 0}), area(p.parts, {255, 255, 255, 0}));
}

TEST(PlainParts, AFlatPictureIsPlainAllOverAndOneWithoutFlatAreasHasNone) {
    const PlainParts flat = PlainParts::find(ImageData(64, 40, {10, 20, 30, 255}));
    double area = 0;
    for (const PlainParts::Part& part : flat.parts)
        area += double(part.u1 - part.u0) * double(part.v1 - part.v0);
    EXPECT_NEAR(area, 1.0, 1e-6);

    ImageData stripes(128, 128, {0, 0, 0, 255});
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; x += 12) stripes.set_pixel(x, y, {255, 0, 0, 255});
    EXPECT_TRUE(PlainParts::find(stripes).parts.empty());
    EXPECT_TRUE(PlainParts::find(ImageData(6, 6, {255, 255, 255, 255})).parts.empty());
}
