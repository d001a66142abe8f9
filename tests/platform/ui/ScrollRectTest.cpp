#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/RectLayout.h"
#include "platform/ui/ScrollRect.h"

using namespace kv;

namespace {
struct Scroll {
    SceneHarness h{register_ui_probe};
    ScrollRect* scroll = nullptr;
    std::vector<std::string> events;
    Scroll() {
        set_window(540, 960);
        EXPECT_TRUE(h.load_file("tests/fixtures/ui/scroll.json")) << h.last_error();
        scroll = h.get<ScrollRect>("view");
        scroll->on_begin_drag.push_back([this](const DragEvent& e) { record("begin", e); });
        scroll->on_drag.push_back([this](const DragEvent& e) { record("drag", e); });
        scroll->on_end_drag.push_back([this](const DragEvent& e) { record("end", e); });
        h.step();
    }
    void record(const char* what, const DragEvent& e) {
        events.push_back(std::string(what) + " " + std::to_string(int(e.delta.y)));
    }
    void move(Vec2 p, bool held = true) {
        h.pointer(p.x, p.y, held);
        h.step();
    }
    float content_top() { return UiSystem::screen_rect(h.object("content")).min.y; }
    bool drawn(float red) {
        std::vector<UiDrawItem> items;
        UiSystem::build_draw_list(Input::screen_size(), items);
        return item_with_red(items, red) != nullptr;
    }
};
}  // namespace

// The view spans y 280..680 on screen; its content starts at the view's top and is 1000 tall.
TEST(ScrollRect, DraggingMovesTheContentAndReportsBeginDragEnd) {
    Scroll s;
    EXPECT_FLOAT_EQ(s.content_top(), 280);
    s.move({270, 600});
    s.move({270, 550});  // past the drag threshold: the drag begins
    s.move({270, 500});
    s.move({270, 500});  // no movement, no drag event
    s.move({270, 500}, false);
    EXPECT_EQ(s.events, (std::vector<std::string>{"begin -50", "drag -50", "end 0"}));
    EXPECT_NEAR(s.content_top(), 180, 0.01f);
    EXPECT_NEAR(s.scroll->normalized_position().y, 1.0f - 100.0f / 600.0f, 1e-4f);
    EXPECT_FALSE(s.scroll->dragging());
}

TEST(ScrollRect, ContentStopsAtItsEnds) {
    Scroll s;
    s.move({270, 400});
    s.move({270, 600});  // pulling down at the top
    s.move({270, 600}, false);
    EXPECT_FLOAT_EQ(s.content_top(), 280);
    s.move({270, 640});
    for (float y = 600; y >= 0; y -= 100) s.move({270, y});  // far up
    s.move({270, 0}, false);
    // The content's bottom stops at the view's bottom.
    EXPECT_NEAR(s.content_top(), 680 - 1000, 0.01f);
    EXPECT_NEAR(s.scroll->normalized_position().y, 0.0f, 1e-4f);
}

TEST(ScrollRect, ADragStartedOnAButtonDoesNotClickIt) {
    Scroll s;
    const Vec2 b = centre_of(s.h, "item_button");
    s.move(b);
    s.move(b + Vec2(0, -40));
    s.move(b + Vec2(0, -40), false);
    EXPECT_TRUE(s.h.get<ClickProbe>("menu")->calls.empty());
    const Vec2 now = centre_of(s.h, "item_button");
    tap(s.h, now, now + Vec2(0, 3));  // a wobble below the threshold still clicks
    EXPECT_EQ(s.h.get<ClickProbe>("menu")->calls, std::vector<std::string>{"BTN_Play"});
}

TEST(ScrollRect, TheMaskHidesContentOutsideTheView) {
    Scroll s;
    EXPECT_TRUE(s.drawn(0.2f));
    EXPECT_FALSE(s.drawn(0.3f));
    s.scroll->set_normalized_position({0, 0});
    EXPECT_FALSE(s.drawn(0.2f));
    EXPECT_TRUE(s.drawn(0.3f));
    // Presses follow the mask too: the hidden button does not take them.
    const Vec2 hidden = centre_of(s.h, "item_button");
    EXPECT_EQ(UiSystem::hit_test(hidden), nullptr);
}

TEST(ScrollRect, InertiaGlidesOnAfterARelease) {
    Scroll s;
    s.scroll->inertia = true;
    s.move({270, 600});
    for (float y = 580; y >= 400; y -= 20) s.move({270, y});
    s.move({270, 400}, false);
    const float released = s.content_top();
    EXPECT_GT(s.scroll->velocity().y, 0.0f) << "content moving up has an upward velocity (y up)";
    s.h.step(5);
    EXPECT_LT(s.content_top(), released - 1.0f) << "the content keeps moving up";
    s.h.step(600);
    const float rest = s.content_top();
    s.h.step();
    EXPECT_FLOAT_EQ(s.content_top(), rest) << "and comes to rest";
}

// The mouse wheel scrolls the view under the pointer by wheel_step units a step: a step towards
// the user shows what lies below, one away what lies above, up to the content's ends; a view that
// only scrolls sideways takes the wheel sideways. Elsewhere the wheel moves nothing.
TEST(ScrollRect, TheWheelScrollsTheViewUnderThePointer) {
    Scroll s;
    Vec2 wheel(0.0f);
    s.h.loop().add_hook(FramePhase::input, [&](float) { Input::state().wheel = wheel; });
    const auto turn = [&](Vec2 steps, Vec2 at) {
        wheel = steps;
        s.move(at, false);
        wheel = Vec2(0.0f);
    };
    turn({0, -2}, {270, 480});
    EXPECT_NEAR(s.content_top(), 280 - 2 * 60, 0.01f);
    turn({0, 1}, {270, 480});
    EXPECT_NEAR(s.content_top(), 280 - 60, 0.01f);
    turn({0, 5}, {270, 480});
    EXPECT_NEAR(s.content_top(), 280, 0.01f) << "no further than the top";
    turn({0, -3}, {270, 900});
    EXPECT_NEAR(s.content_top(), 280, 0.01f) << "the pointer is not over the view";

    // Made 600 wider than the view, and scrolling sideways only.
    s.h.get<RectLayout>("content")->size_delta.x = 600;
    s.scroll->vertical = false;
    s.scroll->horizontal = true;
    const auto content_left = [&] { return UiSystem::screen_rect(s.h.object("content")).min.x; };
    const float left = content_left();
    turn({0, -1}, {270, 480});
    EXPECT_NEAR(content_left(), left - 60, 0.01f) << "towards the user shows more on the right";
    turn({1, 0}, {270, 480});
    EXPECT_NEAR(content_left(), left - 120, 0.01f);
    EXPECT_NEAR(s.content_top(), 280, 0.01f);
}
