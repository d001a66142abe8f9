#include "platform/render/UiBatch.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/app/Window.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextureCache.h"

namespace {

class UiBatchDraw : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowConfig cfg;
        cfg.hidden = true;
        cfg.vsync = false;
        auto w = Window::open(cfg);
        ASSERT_TRUE(w) << w.error();
        window = std::move(w.value());
        textures = std::make_unique<TextureCache>();
        batch = std::make_unique<UiBatch>(*textures);
        Status s = batch->init();
        ASSERT_TRUE(s) << s.error();
    }
    void TearDown() override {
        batch.reset();
        textures.reset();
        window.reset();
    }

    // Draws on a patterned background, so that blending shows, and reads the picture back.
    template <typename F>
    ImageData draw(F&& shapes) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, window->width(), window->height());
        glClearColor(0.2f, 0.1f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        batch->begin(window->width(), window->height());
        for (int i = 0; i < 12; ++i)
            batch->rect({float(i) * 45.0f, 0, 20, 960}, Vec4(0.9f, 0.8f, 0.1f, 1.0f));
        shapes();
        batch->end();
        return Screenshot::capture(window->width(), window->height());
    }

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
    int differ = 0;
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x)
            if (cut.pixel(x, y) != whole.pixel(x, y) && ++differ <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " differs";
    EXPECT_EQ(differ, 0);
    // And the corners did let the background through.
    EXPECT_EQ(cut.pixel(21, 21), whole.pixel(21, 21));
    EXPECT_NE(cut.pixel(21, 21)[0], 255);
}
