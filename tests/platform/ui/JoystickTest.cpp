#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"

using namespace kv;

namespace {
struct Stick {
    SceneHarness h;
    Joystick* stick = nullptr;
    explicit Stick(Vec2 window) {
        set_window(window.x, window.y);
        EXPECT_TRUE(h.load_file("tests/fixtures/ui/joystick.json")) << h.last_error();
        stick = h.get<Joystick>("area");
        h.step();
    }
    void hold(Vec2 p) {
        h.pointer(p.x, p.y, true);
        h.step();
    }
    void lift(Vec2 p) {
        h.pointer(p.x, p.y, false);
        h.step();
    }
};

struct DragCase {
    const char* name;
    Vec2 offset;  // from the press, in reference units (window pixels / canvas scale)
    Vec2 value;  // expected Horizontal(), Vertical()
};
}  // namespace

// The ring comes to the thumb; the knob follows the drag up to the ring's radius (100 units:
// half the ring), and the values are the knob's offset over that radius, y up.
TEST(Joystick, ValuesFollowAScriptedDragAtBothWindowSizes) {
    const std::vector<DragCase> drags = {
        {"centre", {0, 0}, {0, 0}},
        {"half right", {50, 0}, {0.5f, 0}},
        {"up (screen y down)", {0, -80}, {0, 0.8f}},
        {"far left, clamped", {-300, 0}, {-1, 0}},
        {"far down-right, clamped on the circle", {300, 300}, {0.70710677f, -0.70710677f}},
    };
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE("canvas scale " + std::to_string(scale));
        Stick s({540 * scale, 960 * scale});
        const Vec2 press = Vec2(300, 700) * scale;
        s.hold(press);
        EXPECT_TRUE(s.h.object("ring")->active_self()) << "the ring shows under the thumb";
        const UiBox ring = UiSystem::screen_rect(s.h.object("ring"));
        EXPECT_NEAR(ring.center().x, press.x, 0.01f);
        EXPECT_NEAR(ring.center().y, press.y, 0.01f);
        EXPECT_FALSE(Input::pointer_over_ui()) << "a joystick press stays game input";
        for (const DragCase& d : drags) {
            SCOPED_TRACE(d.name);
            s.hold(press + d.offset * scale);
            EXPECT_NEAR(s.stick->Horizontal(), d.value.x, 1e-4f);
            EXPECT_NEAR(s.stick->Vertical(), d.value.y, 1e-4f);
            EXPECT_LE(glm::length(s.stick->direction()), 1.0f + 1e-5f);
            // The knob sits inside the ring: at most the radius from its centre.
            const Vec2 knob = UiSystem::screen_rect(s.h.object("knob")).center();
            EXPECT_LE(glm::length(knob - press), 100 * scale + 0.01f);
        }
        s.lift(press + Vec2(300, 300) * scale);
        EXPECT_EQ(s.stick->direction(), Vec2(0.0f));
        EXPECT_FALSE(s.stick->pressed());
        s.h.step();
        EXPECT_FALSE(s.h.object("ring")->active_self()) << "the ring hides on release";
        const UiBox knob = UiSystem::screen_rect(s.h.object("knob"));
        EXPECT_NEAR(knob.center().x, UiSystem::screen_rect(s.h.object("ring")).center().x, 0.01f);
    }
}

TEST(Joystick, AButtonAboveTheAreaTakesThePressFirst) {
    Stick s({540, 960});
    const Vec2 pause = centre_of(s.h, "pause");
    s.hold(pause);
    s.hold(pause + Vec2(60, 0));
    EXPECT_EQ(s.stick->direction(), Vec2(0.0f));
    EXPECT_FALSE(s.stick->pressed());
    EXPECT_TRUE(Input::pointer_over_ui());
}

TEST(Joystick, PressesOutsideTheAreaDoNothing) {
    Stick s({540, 960});
    s.hold({270, 200});  // the upper half of the screen
    s.hold({370, 200});
    EXPECT_EQ(s.stick->direction(), Vec2(0.0f));
}

// Scripts and the autoplay bot feed the stick value; releasing it returns the values to zero.
TEST(Joystick, AFedStickValueDrivesItAndItsReleaseZeroesIt) {
    Stick s({540, 960});
    s.h.set_stick(3, 4);  // longer than 1: clamped onto the circle
    s.h.step();
    EXPECT_NEAR(s.stick->Horizontal(), 0.6f, 1e-5f);
    EXPECT_NEAR(s.stick->Vertical(), 0.8f, 1e-5f);
    EXPECT_TRUE(s.h.object("ring")->active_self());
    s.h.release_stick();
    s.h.step();
    EXPECT_EQ(s.stick->direction(), Vec2(0.0f));
}

// The UI pass feeds the joysticks it shows, as they come and go: one under a disabled canvas
// keeps its value, one made at run time is fed from its first frame, a destroyed one is gone.
TEST(Joystick, AFedValueReachesTheJoysticksShownNowAndNoOthers) {
    Stick s({540, 960});
    Canvas* canvas = s.h.object("canvas")->get_component<Canvas>();
    s.h.set_stick(0, 1);
    s.h.step();
    EXPECT_EQ(s.stick->direction(), Vec2(0, 1));

    canvas->set_enabled(false);
    s.h.set_stick(1, 0);
    s.h.step();
    EXPECT_EQ(s.stick->direction(), Vec2(0, 1)) << "not shown: not fed";
    canvas->set_enabled(true);
    s.h.step();
    EXPECT_EQ(s.stick->direction(), Vec2(1, 0));

    GameObject* copy = s.h.world().instantiate(s.h.object("area"), canvas->transform());
    Joystick* second = copy->get_component<Joystick>();
    s.h.set_stick(-1, 0);
    s.h.step();
    EXPECT_EQ(second->direction(), Vec2(-1, 0));
    EXPECT_EQ(s.stick->direction(), Vec2(-1, 0));

    s.h.object("area")->set_active(false);
    s.h.set_stick(0, -1);
    s.h.step();
    EXPECT_EQ(second->direction(), Vec2(0, -1));
    s.h.world().destroy(copy);
    s.h.step();
    s.h.object("area")->set_active(true);
    s.h.step();
    EXPECT_EQ(s.stick->direction(), Vec2(0, -1)) << "shown again, fed again";
}
