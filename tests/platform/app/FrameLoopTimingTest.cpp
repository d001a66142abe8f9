#include <gtest/gtest.h>

#include <vector>

#include "platform/app/FrameLoop.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
// Counts fixed steps and records the clock each frame's update sees.
class StepCounter : public Behaviour {
public:
    int fixed_steps = 0;
    std::vector<double> update_times;
    static void describe(TypeInfo<StepCounter>&) {}
    void fixed_update() override { ++fixed_steps; }
    void update() override { update_times.push_back(Time::time()); }
};

void reg(Registry& r) {
    r.add<StepCounter>("StepCounter");
}

struct Case {
    const char* id;  // the case's name in the test list
    const char* name;
    std::vector<float> frames;  // frame times fed to the loop, in order
    int fixed_steps;  // fixed steps run over all of them
    double clock;  // game time after the last frame
};

// The fixed step is 0.02 s and a frame counts at most 0.1 s.
const Case kCases[] = {
    {"SixtiethsGather",
     "a 1/60 s frame runs no step until 0.02 s have gathered",
     {1 / 60.f, 1 / 60.f},
     1,
     2 / 60.0},
    {"LongFrame", "one long frame runs several steps", {0.07f}, 3, 0.07},
    {"RemainderCarries", "the remainder carries into the next frame", {0.03f, 0.03f}, 3, 0.06},
    {"StallClamped", "a stalled frame counts as 0.1 s", {2.5f}, 5, 0.1},
    {"ZeroFrame", "a zero frame runs nothing", {0.0f}, 0, 0.0},
    {"VariableFrames", "variable frames add up exactly", {0.005f, 0.015f, 0.041f, 0.019f}, 4, 0.08},
};

class FrameLoopTiming : public ::testing::TestWithParam<Case> {};
}  // namespace

TEST_P(FrameLoopTiming, RunsFixedStepsForTheTimeThatPassed) {
    const Case& c = GetParam();
    SceneHarness h(reg);
    ASSERT_TRUE(h.load_text(
        R"({"objects": [{"id": "s", "name": "S", "components": [{"type": "StepCounter"}]}]})"));
    StepCounter* s = h.get<StepCounter>("s");
    ASSERT_NE(s, nullptr);
    h.loop().frame(0.0f);  // starts the behaviour; fixed steps reach started behaviours only
    const int before = s->fixed_steps;
    const double t0 = Time::time();
    for (float dt : c.frames) h.loop().frame(dt);
    EXPECT_EQ(s->fixed_steps - before, c.fixed_steps) << c.name;
    EXPECT_NEAR(Time::time() - t0, c.clock, 1e-6) << c.name;
    ASSERT_FALSE(s->update_times.empty());
    EXPECT_NEAR(s->update_times.back() - t0, c.clock, 1e-6) << "update sees this frame's clock";
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameLoopTiming, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.id); });
