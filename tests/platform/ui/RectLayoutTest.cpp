#include <gtest/gtest.h>

#include "UiTestSupport.h"

namespace {
struct LayoutCase {
    const char* element;
    Vec2 window;
    UiBox expected;  // screen pixels, y down
};
}  // namespace

// The canvas keeps the 540 x 960 reference area in view: a window twice as large doubles every
// size; a wider window keeps the scale and gives the extra width to the anchors.
TEST(RectLayout, AnchorsAndScaleFollowTheWindow) {
    const std::vector<LayoutCase> cases = {
        // Pinned to the top-right corner, 10 units in.
        {"corner", {540, 960}, {{430, 10}, {530, 70}}},
        {"corner", {1080, 1920}, {{860, 20}, {1060, 140}}},
        {"corner", {1080, 960}, {{970, 10}, {1070, 70}}},
        // Stretched along the bottom edge, 20 units from each side, 20 up.
        {"bar", {540, 960}, {{20, 860}, {520, 940}}},
        {"bar", {1080, 1920}, {{40, 1720}, {1040, 1880}}},
        {"bar", {1080, 960}, {{20, 860}, {1060, 940}}},
        // Fills its parent at half scale, about the parent's centre.
        {"icon", {540, 960}, {{455, 25}, {505, 55}}},
        {"icon", {1080, 1920}, {{910, 50}, {1010, 110}}},
        // Centred, fixed size.
        {"play", {540, 960}, {{170, 430}, {370, 530}}},
        {"play", {1080, 1920}, {{340, 860}, {740, 1060}}},
    };
    SceneHarness h(register_ui_probe);
    ASSERT_TRUE(h.load_file("tests/fixtures/ui/menu.json")) << h.last_error();
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " at " + std::to_string(int(c.window.x)) + "x" +
                     std::to_string(int(c.window.y)));
        set_window(c.window.x, c.window.y);
        expect_box(UiSystem::screen_rect(h.object(c.element)), c.expected);
    }
}

TEST(RectLayout, MovingAndScalingTheTransformMovesTheRect) {
    SceneHarness h(register_ui_probe);
    ASSERT_TRUE(h.load_file("tests/fixtures/ui/menu.json")) << h.last_error();
    set_window(540, 960);
    Transform* play = h.object("play")->transform();
    play->set_local_position(Vec3(50, 100, 0));  // units, y up
    play->set_local_scale(Vec3(2, 2, 1));
    // Centre (320, 380) in pixels, twice the size; the child label follows.
    expect_box(UiSystem::screen_rect(h.object("play")), {{120, 280}, {520, 480}});
    expect_box(UiSystem::screen_rect(h.object("play_label")), {{120, 280}, {520, 480}});
}

TEST(RectLayout, ElementsOutsideACanvasHaveNoScreenRect) {
    SceneHarness h(register_ui_probe);
    ASSERT_TRUE(h.load_file("tests/fixtures/ui/menu.json")) << h.last_error();
    EXPECT_TRUE(UiSystem::screen_rect(h.object("menu")).empty());
    EXPECT_TRUE(UiSystem::screen_rect(static_cast<GameObject*>(nullptr)).empty());
}
