#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/render/CameraComponent.h"
#include "platform/ui/ScreenFollow.h"

using namespace kv;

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

// A name tag over a racer: the element's pivot (its bottom middle here) sits where the camera
// sees the point over the target, its children come along, and near an edge it slides back in.
TEST(ScreenFollow, TheElementStandsOnTheTargetsPointAndStaysInside) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file("tests/fixtures/ui/follow.json")) << h.last_error();
    Transform* hero = h.object("hero")->transform();
    const auto point_of = [&] {
        const Vec3 p = Camera::main()->world_to_screen_point(hero->position() + Vec3(0, 1, 0));
        return Vec2(p.x, p.y);
    };
    struct Case {
        const char* what;
        Vec2 window;
        Vec3 hero;
    } cases[] = {
        {"straight ahead", {540, 960}, {0, 0, 0}},
        {"to the left and further", {540, 960}, {-2, 0.5f, 6}},
        {"in a window twice as large", {1080, 1920}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_window(c.window.x, c.window.y);
        hero->set_position(c.hero);
        const UiBox tag = UiSystem::screen_rect(h.object("tag"));
        const float px = c.window.x / 540;  // pixels per unit
        EXPECT_NEAR(tag.center().x, point_of().x, 0.01f);
        EXPECT_NEAR(tag.max.y, point_of().y, 0.01f) << "bottom edge on the point";
        EXPECT_NEAR(tag.size().x, 100 * px, 0.01f);
        EXPECT_NEAR(UiSystem::screen_rect(h.object("tag_name")).max.y, tag.max.y, 0.01f);
    }

    // Beyond the right edge the tag slides back in, at the same height.
    set_window(540, 960);
    hero->set_position(Vec3(40, 0, 0));
    ASSERT_GT(point_of().x, 540.0f);
    UiBox tag = UiSystem::screen_rect(h.object("tag"));
    EXPECT_NEAR(tag.max.x, 540.0f, 0.01f);
    EXPECT_NEAR(tag.max.y, point_of().y, 0.01f);
    h.object("tag")->get_component<ScreenFollow>()->keep_on_screen = false;
    EXPECT_NEAR(UiSystem::screen_rect(h.object("tag")).center().x, point_of().x, 0.01f);

    // The Transform's local position still shifts it, in units.
    hero->set_position(Vec3(0, 0, 0));
    h.object("tag")->transform()->set_local_position(Vec3(0, 30, 0));
    EXPECT_NEAR(UiSystem::screen_rect(h.object("tag")).max.y, point_of().y - 30, 0.01f);
}

// With nothing to follow, or the point behind the camera, the element keeps its anchored place
// (the middle of the screen here).
TEST(ScreenFollow, WithoutAVisibleTargetTheAnchorsHold) {
    SceneHarness h;
    ASSERT_TRUE(h.load_file("tests/fixtures/ui/follow.json")) << h.last_error();
    set_window(540, 960);
    const UiBox anchored{{220, 440}, {320, 480}};  // bottom edge on the middle
    h.object("hero")->transform()->set_position(Vec3(0, 0, -20));
    expect_box(UiSystem::screen_rect(h.object("tag")), anchored);
    h.object("hero")->transform()->set_position(Vec3(0, 0, 0));
    h.world().destroy(h.object("hero"));
    h.step();
    expect_box(UiSystem::screen_rect(h.object("tag")), anchored);
}
