// The 3D pass under SDL's offscreen driver (no display server): a fixture scene drawn into a
// 540 x 960 window and checked by its pixels.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/app/WindowFrame.h"
#include "platform/core/Assets.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/CameraComponent.h"
#include "platform/render/ImageData.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/UiTypes.h"
#include "support/OffscreenWindow.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {

const std::string kFixtures = std::string(KV_SOURCE_DIR) + "/tests/fixtures/render/";

struct Rgb {
    int r, g, b;
};

Rgb at(const ImageData& img, int x, int y) {
    EXPECT_TRUE(x >= 0 && y >= 0 && x < img.width() && y < img.height()) << x << "," << y;
    const auto p = img.pixel(std::clamp(x, 0, img.width() - 1), std::clamp(y, 0, img.height() - 1));
    return {p[0], p[1], p[2]};
}

bool reddish(Rgb c) {
    return c.r > 120 && c.r > c.g * 2 && c.r > c.b * 2;
}

int brightness(Rgb c) {
    return c.r + c.g + c.b;
}

class OffscreenRender : public ::testing::Test {
protected:
    void SetUp() override { open_window(false); }
    void open_window(bool gles) {
        auto w = open_offscreen_window(gles);
        if (gles && !w) GTEST_SKIP() << "no OpenGL ES context here: " << w.error();
        ASSERT_TRUE(w) << w.error();
        window = std::move(w.value());
        ASSERT_EQ(epoxy_is_desktop_gl(), !gles);
        frame = std::make_unique<WindowFrame>();
        Status s = frame->init(Assets::root());
        ASSERT_TRUE(s) << s.error();
        // The game builds shading variants as materials need them; every one must compile.
        s = frame->scene().build_all_variants();
        ASSERT_TRUE(s) << s.error();
    }
    void TearDown() override {
        frame.reset();
        window.reset();
    }

    ImageData draw() {
        frame->render(window->width(), window->height());
        return Screenshot::capture(window->width(), window->height());
    }

    // The fixture's red box on lit ground under the sky, checked by its pixels.
    void expect_box_on_ground_under_sky_with_shadow() {
        SceneHarness h;
        ASSERT_TRUE(h.load_file(kFixtures + "box_on_ground.json")) << h.last_error();
        h.step(1);
        ImageData img = draw();
        ASSERT_EQ(img.width(), 540);
        ASSERT_EQ(img.height(), 960);
        if (const char* out = std::getenv("KV_RENDER_TEST_PNG")) (void)img.save_png(out);

        // The box sits at the world origin: red where the camera puts it.
        const Vec3 box = Camera::main()->world_to_screen_point(Vec3(0, 0.5f, 0));
        EXPECT_TRUE(reddish(at(img, int(box.x), int(box.y))))
            << at(img, int(box.x), int(box.y)).r << "," << at(img, int(box.x), int(box.y)).g;

        // Sky gradient: blue at the top, lighter towards the horizon.
        const Rgb top = at(img, 270, 4), lower = at(img, 270, 200);
        EXPECT_GT(top.b, top.r + 40);
        EXPECT_GT(brightness(lower), brightness(top));

        // The box's shadow: the light ray past the box's top corner on the far side from the light
        // meets the ground at `hit`; part way there from the box's foot, the ground is clearly
        // darker than open ground on the lit side.
        const Vec3 d = glm::normalize(frame->scene().frame().light.direction);
        ASSERT_LT(d.y, -0.3f);
        const Vec3 foot(d.x > 0 ? 0.75f : -0.75f, 0, d.z > 0 ? 0.75f : -0.75f);
        const Vec3 corner = foot + Vec3(0, 1, 0);
        const Vec3 hit = corner + d * (-corner.y / d.y);
        const Vec3 s = Camera::main()->world_to_screen_point(foot + (hit - foot) * 0.6f);
        const Vec3 lit = Camera::main()->world_to_screen_point(-foot * 2.5f + Vec3(0, 0, 1.5f));
        const Rgb shadowed = at(img, int(s.x), int(s.y)), open = at(img, int(lit.x), int(lit.y));
        EXPECT_LT(brightness(shadowed) + 60, brightness(open))
            << "shadow " << brightness(shadowed) << " lit " << brightness(open);
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<WindowFrame> frame;
};

// Phones run OpenGL ES: the same programs (every shading variant is built in SetUp) must
// compile there and draw the same picture.
class OffscreenRenderEs : public OffscreenRender {
protected:
    void SetUp() override { open_window(true); }
};

}  // namespace

TEST_F(OffscreenRender, RedBoxOnGroundUnderSkyWithShadow) {
    expect_box_on_ground_under_sky_with_shadow();
}

TEST_F(OffscreenRenderEs, RedBoxOnGroundUnderSkyWithShadow) {
    expect_box_on_ground_under_sky_with_shadow();
}

TEST_F(OffscreenRender, AtOrBelowTheHardShadowScaleTheShadowEdgeIsOneStep) {
    // The picture reaches the window in blocks, so along a line from inside the box's shadow
    // out past its tip the edge shows as the largest step between neighbouring pixels. Hard
    // edges put all of the shadow's contrast into one step; soft ones spread it over several.
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kFixtures + "box_on_ground.json")) << h.last_error();
    h.step(1);
    frame = std::make_unique<WindowFrame>();
    ASSERT_TRUE(frame->init(Assets::root(), true, 0.5f));
    struct Edge {
        int contrast, sharpest;
    };
    auto edge_at = [&](float scale) {
        frame->set_scene_scale(scale);
        const ImageData img = draw();
        const Vec3 d = glm::normalize(frame->scene().frame().light.direction);
        const Vec3 foot(d.x > 0 ? 0.75f : -0.75f, 0, d.z > 0 ? 0.75f : -0.75f);
        const Vec3 corner = foot + Vec3(0, 1, 0);
        const Vec3 hit = corner + d * (-corner.y / d.y);
        const Vec3 a = Camera::main()->world_to_screen_point(foot + (hit - foot) * 0.6f);
        const Vec3 b = Camera::main()->world_to_screen_point(foot + (hit - foot) * 1.6f);
        const int n = int(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)));
        Edge e{0, 0};
        int last = brightness(at(img, int(a.x), int(a.y)));
        const int first = last;
        for (int i = 1; i <= n; ++i) {
            const float t = float(i) / float(n);
            const int v = brightness(at(img, int(a.x + (b.x - a.x) * t), int(a.y + (b.y - a.y) * t)));
            e.sharpest = std::max(e.sharpest, std::abs(v - last));
            last = v;
        }
        e.contrast = last - first;
        return e;
    };
    for (float scale : {0.5f, 0.4f}) {
        const Edge hard = edge_at(scale);
        EXPECT_GT(hard.contrast, 60) << scale;  // the shadow is still there
        EXPECT_GE(hard.sharpest * 10, hard.contrast * 9) << scale << ": " << hard.sharpest;
    }
    const Edge soft = edge_at(0.6f);
    EXPECT_GT(soft.contrast, 60);
    EXPECT_LT(soft.sharpest * 10, soft.contrast * 8) << soft.sharpest << " of " << soft.contrast;
}

TEST_F(OffscreenRender, AShadingVariantFirstNeededMidFrameDrawsInThatFrame) {
    // A fresh pass has only the plain lit variant: the unlit two-sided one is built while the
    // frame is drawn, and must get that frame's camera and light.
    frame = std::make_unique<WindowFrame>();
    ASSERT_TRUE(frame->init(Assets::root()));
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kFixtures + "box_on_ground.json")) << h.last_error();
    h.step(1);
    auto* box = h.get<MeshRenderer>("box");
    auto flat = std::make_shared<Material>(*box->material());
    flat->unlit = true;
    flat->double_sided = true;
    flat->color = Vec4(0.1f, 0.2f, 0.9f, 1.0f);
    box->set_material(flat);
    const Vec3 p = Camera::main()->world_to_screen_point(Vec3(0, 0.5f, 0));
    const ImageData img = draw();
    const Rgb c = at(img, int(p.x), int(p.y));
    EXPECT_TRUE(c.b > 180 && c.r < 60 && c.g < 90) << c.r << "," << c.g << "," << c.b;
    // Unlit: one flat colour over the box's faces.
    const Rgb side = at(img, int(p.x) + 6, int(p.y) - 6);
    EXPECT_LE(std::abs(side.b - c.b) + std::abs(side.g - c.g), 6) << side.b << " vs " << c.b;
}

TEST_F(OffscreenRender, MaterialsMadeOrChangedInCodeShowOnTheNextFrame) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kFixtures + "box_on_ground.json")) << h.last_error();
    h.step(1);
    auto* box = h.get<MeshRenderer>("box");
    const Vec3 p = Camera::main()->world_to_screen_point(Vec3(0, 0.5f, 0));
    auto flash = std::make_shared<Material>(*box->material());
    flash->color = Vec4(0.1f, 0.9f, 0.1f, 1.0f);
    box->set_material(flash);
    Rgb c = at(draw(), int(p.x), int(p.y));
    EXPECT_TRUE(c.g > 120 && c.g > c.r * 2) << c.r << "," << c.g << "," << c.b;
    flash->tint = Vec4(0.2f, 0.2f, 1.0f, 1.0f);  // edited in place
    c = at(draw(), int(p.x), int(p.y));
    EXPECT_LT(c.g, 60) << c.r << "," << c.g << "," << c.b;
    // The asset the scene loaded is untouched.
    EXPECT_EQ(Assets::load<Material>("materials/racer_red.json").value()->tint, Vec4(1.0f));
}

TEST_F(OffscreenRender, TheMainCameraSetsSkyAndFog) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kFixtures + "box_on_ground.json")) << h.last_error();
    h.step(1);
    Camera* cam = Camera::main();
    cam->sky_top = Vec3(0.9f, 0.2f, 0.1f);
    Rgb top = at(draw(), 270, 2);
    EXPECT_GT(top.r, top.b) << top.r << "," << top.g << "," << top.b;
    // Fog from just past the camera turns the red box into the horizon colour.
    cam->fog_start = 0.5f;
    cam->fog_end = 1.0f;
    cam->sky_horizon = Vec3(0.1f, 0.9f, 0.1f);
    const Vec3 p = cam->world_to_screen_point(Vec3(0, 0.5f, 0));
    const Rgb box = at(draw(), int(p.x), int(p.y));
    EXPECT_TRUE(box.g > 200 && box.r < 60) << box.r << "," << box.g << "," << box.b;
}

TEST_F(OffscreenRender, UiDrawsPanelsFilledBarsTextAndWorldCanvasesOverTheScene) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file(kFixtures + "ui_overlay.json")) << h.last_error();
    h.step(1);
    ImageData img = draw();
    if (const char* out = std::getenv("KV_RENDER_TEST_UI_PNG")) (void)img.save_png(out);

    // Screen canvas 540 x 960 at scale 1. The panel: 400 x 200, 60 below the top edge, centred.
    const Rgb panel = at(img, 270 - 170, 60 + 100);
    EXPECT_TRUE(panel.b > 120 && panel.r < 60) << panel.r << "," << panel.g << "," << panel.b;
    // Its rounded corner lets the sky through.
    const Rgb corner = at(img, 270 - 198, 62);
    EXPECT_GT(corner.r, 100);
    // "GO!" in white with a dark outline in the middle of the panel.
    int white = 0, dark = 0;
    for (int y = 110; y < 210; ++y)
        for (int x = 170; x < 370; ++x) {
            const Rgb c = at(img, x, y);
            if (brightness(c) > 700) ++white;
            if (brightness(c) < 60) ++dark;
        }
    EXPECT_GT(white, 500);
    EXPECT_GT(dark, 200);

    // The bar is filled halfway from the left: green, then the dark back.
    const int bar_y = 960 - 80 - 20;
    const Rgb left = at(img, 270 - 100, bar_y), right = at(img, 270 + 100, bar_y);
    EXPECT_TRUE(left.g > 180 && left.r < 80) << left.r << "," << left.g;
    EXPECT_LT(brightness(right), 180);

    // The world canvas is 2 x 0.4 units at (0, 2, 0): yellow where the camera sees it.
    const Vec3 tag = Camera::main()->world_to_screen_point(Vec3(0, 2, 0));
    const Rgb yellow = at(img, int(tag.x), int(tag.y));
    EXPECT_TRUE(yellow.r > 200 && yellow.g > 170 && yellow.b < 80)
        << yellow.r << "," << yellow.g << "," << yellow.b;
    // Below it the red box is still drawn underneath the UI.
    const Vec3 box = Camera::main()->world_to_screen_point(Vec3(0, 0.5f, 0));
    EXPECT_TRUE(reddish(at(img, int(box.x), int(box.y))));
}

TEST_F(OffscreenRender, RepeatedMeshesDrawInstancedAndOutOfViewOnesAreCulled) {
    // A camera looking along +z over a 10 x 10 grid of boxes, plus ten boxes behind it.
    std::string objects =
        R"({"id": "camera", "tag": "MainCamera", "position": [0, 6, -12], "rotation": [20, 0, 0],
            "components": [{"type": "Camera"}]},
           {"id": "sun", "rotation": [50, 30, 0], "components": [{"type": "Light"}]})";
    auto box = [](const std::string& id, float x, float z, const char* material) {
        return std::string(R"(,{"id": ")") + id + R"(", "position": [)" + std::to_string(x) +
               ", 0.5, " + std::to_string(z) +
               R"(], "components": [{"type": "MeshRenderer", "fields": {"mesh": "meshes/box.json",
               "materials": ["materials/)" +
               material + R"(.json"]}}]})";
    };
    for (int i = 0; i < 100; ++i)
        objects += box("b" + std::to_string(i), float(i % 10) * 0.8f - 3.6f,
                       10.0f + float(i / 10) * 2, i % 2 ? "racer_red" : "racer_blue");
    for (int i = 0; i < 10; ++i)
        objects += box("behind" + std::to_string(i), 0, -40.0f - i, "gray");
    SceneHarness h;
    ASSERT_TRUE(h.load_text("{\"objects\": [" + objects + "]}")) << h.last_error();
    h.step(1);
    draw();
    const RenderStats& st = frame->scene().stats();
    EXPECT_EQ(frame->scene().frame().items.size(), 110u);
    EXPECT_EQ(st.culled, 10u);
    EXPECT_EQ(st.instances, 100u);
    // Two materials of one mesh: two opaque batches, one shadow batch, and the sky.
    EXPECT_LE(st.draw_calls, 5u);
    EXPECT_GE(st.shadow_casters, 100u);

    // A disabled renderer and an inactive object leave the frame at once.
    h.get<MeshRenderer>("b0")->set_enabled(false);
    h.object("b1")->set_active(false);
    draw();
    EXPECT_EQ(frame->scene().frame().items.size(), 108u);
    EXPECT_EQ(frame->scene().stats().instances, 98u);
}
