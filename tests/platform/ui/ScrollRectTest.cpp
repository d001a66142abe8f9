#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/ScrollRect.h"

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
