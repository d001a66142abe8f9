#include <fmt/format.h>
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"

using namespace kv;

// A timed input script, polled in the input phase as the app does with --input, presses the
// Play button through whole frames: the click lands in the frame of the release.
TEST(UiFrameLoop, AScriptedTapClicksAButtonThroughTheWholeFrame) {
    SceneHarness h(register_ui_probe);
    set_window(540, 960);
    ASSERT_TRUE(h.load_file("tests/fixtures/ui/menu.json")) << h.last_error();
    const Vec2 play = centre_of(h, "play");
    auto script = ScriptedInput::parse(fmt::format(R"({{"events": [
        {{"t": 0.5, "pointer": [{0}, {1}], "held": true}},
        {{"t": 0.6, "pointer": [{0}, {1}], "held": false}},
        {{"t": 1.0, "pointer": [10, 950], "held": true}},
        {{"t": 1.1, "pointer": [10, 950], "held": false}}]}})",
                                                   play.x, play.y),
                                       "tap.json");
    ASSERT_TRUE(script) << script.error();
    ScriptedInput* source = script.value().get();
    h.loop().add_hook(FramePhase::input,
                      [source](float) { source->poll(Time::frame_count(), Time::time()); });
    ClickProbe* probe = h.get<ClickProbe>("menu");
    double clicked_at = -1;
    h.get<Button>("play")->add_listener([&] { clicked_at = Time::time(); });
    h.step_seconds(0.55);
    EXPECT_TRUE(probe->calls.empty()) << "held, not yet released";
    EXPECT_TRUE(h.get<Button>("play")->pressed());
    h.step_seconds(1.0);
    EXPECT_EQ(probe->calls, std::vector<std::string>{"BTN_Play"}) << "the later tap hit nothing";
    EXPECT_NEAR(clicked_at, 0.6, 1.0 / 60 + 1e-6);
}

namespace {
// Reads the stick in update(), as the hero's controller does.
class StickReader : public Behaviour {
public:
    Ref<Joystick> stick;
    Vec2 seen{-9.0f};
    static void describe(TypeInfo<StickReader>&) {}
    void update() override {
        if (stick) seen = stick->direction();
    }
};
}  // namespace

// The UI runs before update: a behaviour sees this frame's joystick value.
TEST(UiFrameLoop, JoystickValuesAreSetBeforeUpdate) {
    SceneHarness h([](Registry& r) { r.add<StickReader>("StickReader"); });
    set_window(540, 960);
    ASSERT_TRUE(h.load_file("tests/fixtures/ui/joystick.json")) << h.last_error();
    auto* reader = h.object("canvas")->add_component<StickReader>();
    reader->stick = h.get<Joystick>("area");
    h.pointer(300, 700, true);
    h.step();
    h.pointer(350, 700, true);
    h.step();
    EXPECT_NEAR(reader->seen.x, 0.5f, 1e-4f);
    h.pointer(350, 700, false);
    h.step();
    EXPECT_EQ(reader->seen, Vec2(0.0f));
}
