#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Image.h"

using namespace kv;

namespace {
using Kind = UiDrawItem::Kind;

struct Fills {
    SceneHarness h;
    std::vector<UiDrawItem> items;
    explicit Fills(Vec2 window = {540, 960}) {
        set_window(window.x, window.y);
        EXPECT_TRUE(h.load_file("tests/fixtures/ui/fills.json")) << h.last_error();
        draw();
    }
    void draw() { UiSystem::build_draw_list(Input::screen_size(), items); }
    const UiDrawItem& get(float red) {
        const UiDrawItem* i = item_with_red(items, red);
        EXPECT_NE(i, nullptr) << "no item with red " << red;
        static const UiDrawItem none;
        return i ? *i : none;
    }
};
}  // namespace

// Linear fills reach the renderer already cut: the shown part of the rect and of the picture.
TEST(DrawList, LinearFillsCutTheRectAndThePicture) {
    Fills f;
    // 200 x 40 centred 200 units above the middle: x 170..370, y 260..300.
    const UiDrawItem& left = f.get(0.1f);
    EXPECT_EQ(left.kind, Kind::solid);
    expect_box(left.rect, {{170, 260}, {220, 300}});
    expect_box(left.uv, {{0, 0}, {0.25f, 1}});
    const UiDrawItem& right = f.get(0.2f);
    EXPECT_EQ(right.kind, Kind::sprite);
    EXPECT_NE(right.sprite.find("sprites/bar_frame.png"), std::string::npos);
    expect_box(right.rect, {{320, 360}, {370, 400}});
    expect_box(right.uv, {{0.75f, 0}, {1, 1}});
    // Vertical from the bottom: 40 x 200 centred, the lower half shown.
    const UiDrawItem& rising = f.get(0.3f);
    expect_box(rising.rect, {{250, 480}, {290, 580}});
    expect_box(rising.uv, {{0, 0.5f}, {1, 1}});
}

TEST(DrawList, FillAmountChangesReachTheNextListAndEmptyFillsDrawNothing) {
    struct Case {
        float amount;  // set from code (a tween, a mass bar)
        float width;  // expected drawn width of the left bar, pixels
        bool drawn;
    };
    const std::vector<Case> cases = {{0.5f, 100, true},
                                     {1.0f, 200, true},
                                     {1.7f, 200, true},
                                     {0.0f, 0, false},
                                     {-3.0f, 0, false}};
    Fills f;
    Image* bar = f.h.get<Image>("left_bar");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        bar->set_fill_amount(c.amount);
        f.draw();
        const UiDrawItem* item = item_with_red(f.items, 0.1f);
        ASSERT_EQ(item != nullptr, c.drawn);
        if (item) {
            EXPECT_NEAR(item->rect.size().x, c.width, 0.01f);
        }
    }
}

TEST(DrawList, RadialFillsCarryTheirSweep) {
    Fills f;
    const UiDrawItem& dial = f.get(0.4f);
    EXPECT_EQ(dial.kind, Kind::radial);
    EXPECT_FLOAT_EQ(dial.fill_amount, 0.6f);
    EXPECT_EQ(dial.fill_origin, 2);
    EXPECT_TRUE(dial.fill_clockwise);
    expect_box(dial.rect, {{220, 630}, {320, 730}});  // the whole rect; the sweep cuts it
    f.h.get<Image>("dial")->set_fill_amount(0.0f);
    f.draw();
    EXPECT_EQ(item_with_red(f.items, 0.4f), nullptr);
}

// Panels, nine-slice frames and text sizes are in pixels of the window they are drawn for.
TEST(DrawList, SizesScaleWithTheCanvas) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Fills f({540 * scale, 960 * scale});
        const UiDrawItem& panel = f.get(0.5f);
        EXPECT_EQ(panel.kind, Kind::rounded);
        EXPECT_FLOAT_EQ(panel.corner_radius, 20 * scale);
        const UiDrawItem& label = f.get(0.6f);
        EXPECT_EQ(label.kind, Kind::text);
        EXPECT_EQ(label.text, "GO");
        EXPECT_FLOAT_EQ(label.font_size, 32 * scale);
        EXPECT_FLOAT_EQ(label.outline_width, 2 * scale);
        EXPECT_FLOAT_EQ(label.align_x, 1.0f);  // middle right
        EXPECT_FLOAT_EQ(label.align_y, 0.5f);
        const UiDrawItem& frame = f.get(0.7f);
        EXPECT_EQ(frame.kind, Kind::nine_slice);
        EXPECT_EQ(frame.border, Vec4(32));
        EXPECT_FLOAT_EQ(frame.border_scale, scale);
        // Later siblings and children draw later (on top).
        const auto index = [&](const UiDrawItem& i) { return &i - f.items.data(); };
        EXPECT_LT(index(f.get(0.1f)), index(panel));
        EXPECT_LT(index(panel), index(label));
        EXPECT_LT(index(label), index(frame));
    }
}

TEST(DrawList, AMissingSpriteIsMarkedForTheFallback) {
    Fills f;
    f.h.get<Image>("frame")->sprite = nullptr;
    auto missing = Sprite::load_asset("/no/such/sprite.png");
    ASSERT_TRUE(missing);
    f.h.get<Image>("dial")->sprite = missing.value();
    f.draw();
    EXPECT_EQ(f.get(0.7f).kind, Kind::solid);
    EXPECT_TRUE(f.get(0.4f).sprite_missing);
}

// A bar over a racer: a world canvas keeps canvas units (y up) and says where it stands.
TEST(DrawList, WorldCanvasItemsStayInCanvasUnitsWithTheirPlacement) {
    SceneHarness h;
    set_window(540, 960);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "bar", "position": [2, 3, 4], "scale": [0.01, 0.01, 0.01],
       "components": [{"type": "RectLayout", "fields": {"size_delta": [200, 40]}},
                      {"type": "Canvas", "fields": {"mode": 1}}],
       "children": [
         {"id": "fill", "components": [
            {"type": "RectLayout", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]}},
            {"type": "Image", "fields": {"color": [0.9, 1, 1, 1], "fill_method": 1, "fill_amount": 0.5}}]},
         {"id": "rise", "components": [
            {"type": "RectLayout", "fields": {"anchor_min": [0, 0], "anchor_max": [1, 1], "size_delta": [0, 0]}},
            {"type": "Image", "fields": {"color": [0.8, 1, 1, 1], "fill_method": 2, "fill_amount": 0.25}}]}]}]})"))
        << h.last_error();
    std::vector<UiDrawItem> items;
    UiSystem::build_draw_list(Input::screen_size(), items);
    const UiDrawItem* fill = item_with_red(items, 0.9f);
    ASSERT_NE(fill, nullptr);
    EXPECT_TRUE(fill->world);
    expect_box(fill->rect, {{-100, -20}, {0, 20}});  // centred on the pivot, left half shown
    const Vec4 centre = fill->to_world * Vec4(0, 0, 0, 1);
    EXPECT_NEAR(centre.x, 2, 1e-5f);
    EXPECT_NEAR(centre.z, 4, 1e-5f);
    const UiDrawItem* rise = item_with_red(items, 0.8f);
    ASSERT_NE(rise, nullptr);
    expect_box(rise->rect, {{-100, -20}, {100, -10}});  // from the bottom, y up
    expect_box(rise->uv, {{0, 0.75f}, {1, 1}});  // the picture's lower quarter
    EXPECT_TRUE(UiSystem::screen_rect(h.object("fill")).empty()) << "no presses on world canvases";
}
