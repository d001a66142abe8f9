#include "platform/render/UiBatch.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/app/Window.h"
#include "platform/render/Font.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextureCache.h"
#include "support/OffscreenWindow.h"

using namespace kv;

namespace {

// Two pictures of one size agree pixel for pixel (the first few differences are named).
// Channels may differ by up to `tolerance`.
void expect_same_pixels(const ImageData& cut, const ImageData& whole, int tolerance = 0) {
    int differ = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x) {
            const auto a = cut.pixel(x, y), b = whole.pixel(x, y);
            int most = 0;
            for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(a[c]) - int(b[c])));
            if (most > tolerance && ++differ <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " differs by " << most;
        }
    EXPECT_EQ(differ, 0);
}

class UiBatchDraw : public ::testing::Test {
protected:
    void SetUp() override {
        auto w = open_offscreen_window();
        ASSERT_TRUE(w) << w.error();
        window = std::move(w.value());
        textures = std::make_unique<TextureCache>();
        batch = std::make_unique<UiBatch>(*textures);
        Status s = batch->init();
        ASSERT_TRUE(s) << s.error();
    }
    void TearDown() override {
        if (bulk_fbo) glDeleteFramebuffers(1, &bulk_fbo);
        if (bulk_color) glDeleteTextures(1, &bulk_color);
        batch.reset();
        textures.reset();
        window.reset();
    }

    // Draws on a patterned background, so that blending shows, and reads the picture back.
    // `target`: a framebuffer to draw into instead of the window.
    template <typename F>
    ImageData draw(F&& shapes, GLuint target = 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, window->width(), window->height());
        glClearColor(0.2f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        batch->begin(window->width(), window->height());
        for (int i = 0; i < 12; ++i)
            batch->rect({float(i) * 45.0f, 0, 20, 960}, Vec4(0.9f, 0.8f, 0.1f, 1.0f));
        shapes();
        batch->end();
        ImageData shot = Screenshot::capture(window->width(), window->height());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return shot;
    }

    // A window-sized framebuffer as the desktop window has it: blue first, no depth. Software
    // GL draws simple UI pieces into such a one in bulk, on its own code path.
    GLuint bulk_target() {
        glGenTextures(1, &bulk_color);
        glBindTexture(GL_TEXTURE_2D, bulk_color);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, window->width(), window->height(), 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &bulk_fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, bulk_fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, bulk_color, 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return bulk_fbo;
    }
    GLuint bulk_fbo = 0, bulk_color = 0;

    std::unique_ptr<Window> window;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<UiBatch> batch;
};

}  // namespace

// Rounded panels are cut into a rim drawn from the disc texture and a plain middle; the
// picture must be exactly the disc stretched as a nine-slice, for every size and tint.
TEST_F(UiBatchDraw, RoundedPanelsMatchTheDiscDrawnAsANineSlice) {
    struct Case {
        BatchRect r;
        float radius;
        Vec4 color;
    };
    const Case cases[] = {
        {{20, 20, 400, 72}, 36, Vec4(1.0f)},  // a pill
        {{30.5f, 120.25f, 150, 150}, 75, Vec4(0.9f, 0.4f, 0.1f, 1.0f)},  // a disc
        {{200.3f, 130.7f, 300, 200}, 40, Vec4(0.2f, 0.6f, 1.0f, 0.6f)},  // translucent
        {{40, 380, 120, 30}, 11, Vec4(0.1f, 0.1f, 0.1f, 0.55f)},  // a small radius
        {{200, 380, 170, 64}, 27.9f, Vec4(0.3f, 0.9f, 0.3f, 1.0f)},  // just below the split
        {{20, 500, 500, 400}, 120, Vec4(1.0f, 1.0f, 1.0f, 0.9f)},  // large
    };
    const ImageData cut = draw([&] {
        for (const Case& c : cases) batch->rounded_rect(c.r, c.radius, c.color);
    });
    const ImageData whole = draw([&] {
        for (const Case& c : cases)
            batch->nine_slice(c.r, batch->round_texture(), Vec4(32.0f), c.radius / 32.0f, c.color);
    });
    ASSERT_EQ(cut.width(), whole.width());
    expect_same_pixels(cut, whole);
    // And the corners did let the background through.
    EXPECT_EQ(cut.pixel(21, 21), whole.pixel(21, 21));
    EXPECT_NE(cut.pixel(21, 21)[0], 255);
}

// A line wider than its box shrinks to fit it: "LEVEL 100000" at a large size stays inside.
TEST_F(UiBatchDraw, ALineTooWideForItsBoxShrinksToFitIt) {
    const BatchRect box{170, 400, 200, 120};
    TextStyle style;
    style.size = 80;
    style.color = Vec4(1.0f);
    style.horizontal = BatchAlign::center;
    style.vertical = BatchAlign::center;
    auto font = Font::load(Font::default_path());
    ASSERT_TRUE(font) << font.error();
    batch->set_font(&font.value());
    const ImageData bare = draw([] {});
    const ImageData pic = draw([&] { batch->text("LEVEL 100000", box, style); });
    int inside = 0, outside = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x) {
            if (pic.pixel(x, y) == bare.pixel(x, y)) continue;
            const bool in = x >= box.x - 1 && x < box.x + box.width + 1;
            (in ? inside : outside) += 1;
        }
    EXPECT_GT(inside, 200) << "the text was not drawn";
    EXPECT_EQ(outside, 0) << "the text ran past its box";
    batch->set_font(nullptr);
}

// Large draws of a picture with plain parts paint them as plain colour; the picture must be
// the same as the texture drawn whole, at every size down to the shrink limit and for parts
// of the picture (a cut fill), and enlarged, where the close parts are drawn.
TEST_F(UiBatchDraw, PicturesWithPlainPartsMatchTheTextureDrawnWhole) {
    ImageData ring(256, 256, {255, 255, 255, 0});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float d = std::hypot(float(x) + 0.5f - 128.0f, float(y) + 0.5f - 128.0f);
            const uint8_t a = d < 114.0f ? 64 : d < 126.0f ? 230 : 0;
            ring.set_pixel(x, y, {255, 255, 255, a});
        }
    const TextureId id = textures->create(ring, {true, false, true});
    const PlainParts parts = PlainParts::find(ring);
    ASSERT_FALSE(parts.parts.empty());
    struct Case {
        BatchRect r;
        BatchRect uv;
        Vec4 color;
    };
    const Case cases[] = {
        {{160, 692, 220, 220}, {0, 0, 1, 1}, Vec4(1, 1, 1, 0.6f)},  // the race's joystick
        {{10.5f, 10.25f, 300, 300}, {0, 0, 1, 1}, Vec4(1)},  // enlarged
        {{320, 20, 90, 90}, {0, 0, 1, 1}, Vec4(0.3f, 0.8f, 1, 0.9f)},  // shrunk near the limit
        {{20, 340, 240, 160}, {0, 0.2f, 0.9f, 0.6f}, Vec4(1, 0.5f, 0.2f, 1)},  // part of it
        {{300, 340, 200, 300}, {0, 0, 1, 1}, Vec4(1, 1, 1, 0.8f)},  // stretched
    };
    auto all = [&] {
        for (const Case& c : cases) batch->image(c.r, id, c.color, c.uv);
    };
    batch->set_plain_parts(id, parts);
    const ImageData cut = draw(all);
    batch->set_plain_parts(id, PlainParts{});
    const ImageData whole = draw(all);
    expect_same_pixels(cut, whole);

    // Enlarged past the close parts' limit (the joystick in a 1080 x 1920 window, and one just
    // inside the limit at a fraction of a pixel), the close parts are drawn. Between them lie
    // many more textured pieces, each interpolating its coordinates over its own smaller
    // rectangle, so a filtered sample there may round one unit away from the whole picture's.
    ASSERT_FALSE(parts.close.empty());
    const Case enlarged[] = {
        {{50, 480, 440, 440}, {0, 0, 1, 1}, Vec4(1, 1, 1, 0.6f)},
        {{140.5f, 30.75f, 366, 366}, {0, 0, 1, 1}, Vec4(0.9f, 0.4f, 0.1f, 1)},
    };
    auto big = [&] {
        for (const Case& c : enlarged) batch->image(c.r, id, c.color, c.uv);
    };
    batch->set_plain_parts(id, parts);
    const ImageData cut_big = draw(big);
    batch->set_plain_parts(id, PlainParts{});
    const ImageData whole_big = draw(big);
    expect_same_pixels(cut_big, whole_big, 1);
}

// A sprite drawn at one texel per pixel or fewer reads only its full-size level; one drawn
// smaller still blends its mipmap levels, in the same frame and the next, and every level keeps
// the picture's channels. The checker has one-texel squares: read from the full-size level at
// three texels per pixel it shows black and white, from the levels it is grey. Drawn into the
// window and into a framebuffer like a desktop window's, where software GL fills the pieces
// through its bulk path.
TEST_F(UiBatchDraw, SpritesReadTheirLevelsAsTheirSizeNeedsInTheirOwnColours) {
    ImageData checker(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const uint8_t v = (x + y) % 2 ? 255 : 0;
            checker.set_pixel(x, y, {v, v, v, 255});
        }
    const TextureId checks = textures->create(checker, {true, false, true});
    const TextureId orange = textures->create(ImageData(32, 32, {200, 60, 20, 255}));
    const BatchRect shrunk{200, 40, 16, 16}, shrunk_uv{0, 0, 0.75f, 0.75f};
    // The range of each channel over a rectangle's inner pixels.
    auto spread = [](const ImageData& img, const BatchRect& r, int channel) {
        int lo = 255, hi = 0;
        for (int y = int(r.y) + 1; y < int(r.y + r.height) - 1; ++y)
            for (int x = int(r.x) + 1; x < int(r.x + r.width) - 1; ++x) {
                lo = std::min(lo, int(img.pixel(x, y)[channel]));
                hi = std::max(hi, int(img.pixel(x, y)[channel]));
            }
        return std::pair(lo, hi);
    };
    struct Sprite {
        BatchRect r;
        TextureId texture;
        BatchRect uv;
    };
    const Sprite sprites[] = {
        {{20, 20, 64, 64}, checks, {0, 0, 1, 1}},  // one texel a pixel: black and white
        {shrunk, checks, shrunk_uv},  // shrunk: grey
        {{400, 20, 8, 8}, orange, {0, 0, 1, 1}},  // shrunk: from a smaller level
        {{300, 20, 64, 64}, orange, {0, 0, 1, 1}},  // enlarged, drawn last
    };
    for (const GLuint target : {0u, bulk_target()}) {
        SCOPED_TRACE(target ? "into a blue-first framebuffer without depth" : "into the window");
        const ImageData pic = draw(
            [&] {
                for (const Sprite& s : sprites) batch->image(s.r, s.texture, Vec4(1.0f), s.uv);
            },
            target);
        const auto [black, white] = spread(pic, sprites[0].r, 1);
        EXPECT_LE(black, 10);
        EXPECT_GE(white, 245);
        const auto [grey_lo, grey_hi] = spread(pic, shrunk, 1);
        EXPECT_GE(grey_lo, 100) << "a shrunk sprite read only its full-size level";
        EXPECT_LE(grey_hi, 155) << "a shrunk sprite read only its full-size level";
        for (const Sprite* s : {&sprites[2], &sprites[3]}) {
            const int want[3] = {200, 60, 20};
            for (int c = 0; c < 3; ++c) {
                const auto [lo, hi] = spread(pic, s->r, c);
                EXPECT_NEAR(lo, want[c], 2)
                    << "channel " << c << " of a " << s->r.width << " px sprite";
                EXPECT_NEAR(hi, want[c], 2)
                    << "channel " << c << " of a " << s->r.width << " px sprite";
            }
        }
        // The next frame draws the shrunk one alone.
        const ImageData next =
            draw([&] { batch->image(shrunk, checks, Vec4(1.0f), shrunk_uv); }, target);
        const auto [next_lo, next_hi] = spread(next, shrunk, 1);
        EXPECT_GE(next_lo, 100) << "the full-size reading outlived its frame";
        EXPECT_LE(next_hi, 155) << "the full-size reading outlived its frame";
    }
}

// The UI shaders keep to the subset GLSL ES 3.00 shares with desktop GLSL (phones run ES).
TEST(UiBatchEs, TheUiProgramsBuildAndDrawOnOpenGlEs) {
    auto w = open_offscreen_window(true);
    if (!w) GTEST_SKIP() << "no OpenGL ES context here: " << w.error();
    {
        TextureCache textures;
        UiBatch batch(textures);
        Status s = batch.init();
        ASSERT_TRUE(s) << s.error();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        batch.begin(w.value()->width(), w.value()->height());
        batch.rounded_rect({10, 10, 200, 100}, 30, Vec4(0.0f, 1.0f, 0.0f, 1.0f));
        batch.end();
        const ImageData img = Screenshot::capture(w.value()->width(), w.value()->height());
        EXPECT_EQ(img.pixel(110, 60)[1], 255);
        EXPECT_EQ(img.pixel(11, 11)[1], 0);  // outside the rounded corner
    }
}
