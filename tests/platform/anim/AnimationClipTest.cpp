// Reading and sampling keyframed clips.
#include <gtest/gtest.h>

#include "AnimTestUtil.h"
#include "platform/anim/AnimationClip.h"

using namespace kv;

using namespace anim_test;

namespace {

// A parse failure is recorded here without ending the test and comes back as null, so callers must
// assert the pointer before they use it.
std::shared_ptr<AnimationClip> clip_of(const std::string& text) {
    auto r = AnimationClip::from_text(text, "test.json");
    EXPECT_TRUE(r.ok()) << r.error();
    return r.ok() ? r.value() : nullptr;
}

}  // namespace

TEST(AnimationClip, SamplesBetweenKeysLinearlyOrEased) {
    // A fragment without its outer braces, so the same keys can go into a text that names an
    // interpolation and into one that leaves it out.
    const char* keys = R"("parts": {"head": {"position": [[0, [0, 0, 0]], [1, [0, 2, 0]]],
                                              "rotation": [[0, [0, 0, 0]], [1, [0, 0, 80]]]}})";
    auto linear = clip_of(std::string(R"({"interpolation": "linear", )") + keys + "}");
    // With no interpolation named the clip eases. The weight expected at 0.25 is 3t² - 2t³, that
    // is 0.1875 - 0.03125 = 0.15625, where the linear clip has 0.25.
    auto smooth = clip_of(std::string("{") + keys + "}");
    ASSERT_TRUE(linear && smooth);
    EXPECT_EQ(linear->tracks()[0].part, "head");
    EXPECT_NEAR(linear->sample(0, 0.25f).position.y, 0.5f, 1e-5f);
    EXPECT_NEAR(angle_between(linear->sample(0, 0.25f).rotation, roll(20)), 0.0f, 0.1f);
    // Eased: slow at the keys, on time in the middle.
    EXPECT_NEAR(smooth->sample(0, 0.25f).position.y, 2.0f * 0.15625f, 1e-5f);
    EXPECT_NEAR(smooth->sample(0, 0.5f).position.y, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(linear->sample(0, 0.25f).scale.x, 1.0f) << "no scale track: identity";
}

TEST(AnimationClip, LoopingWrapsAndOneShotHoldsItsEnd) {
    // The length of 2 lies past the last key at 1, which leaves a second of held pose in each
    // round. Time 4.5 wraps to 0.5, between the keys; 3.5 wraps to 1.5, inside the hold.
    auto looped = clip_of(R"({"loop": true, "length": 2, "interpolation": "linear",
        "parts": {"leg_l": {"position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}}})");
    auto once = clip_of(R"({"parts": {"leg_l": {"position": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}}})");
    ASSERT_TRUE(looped && once);
    EXPECT_FLOAT_EQ(looped->length(), 2.0f);
    EXPECT_FLOAT_EQ(once->length(), 1.0f) << "length defaults to the last key";
    EXPECT_NEAR(looped->local_time(4.5), 0.5f, 1e-5f);
    EXPECT_NEAR(looped->sample(0, looped->local_time(4.5)).position.x, 0.5f, 1e-5f);
    EXPECT_NEAR(looped->sample(0, looped->local_time(3.5)).position.x, 1.0f, 1e-5f)
        << "after the last key the pose holds until the loop wraps";
    // Without a loop, time stops at the length: 7.0 becomes 1.0, the last key.
    EXPECT_FLOAT_EQ(once->local_time(7.0), 1.0f);
    EXPECT_NEAR(once->sample(0, once->local_time(7.0)).position.x, 1.0f, 1e-5f);
}

TEST(AnimationClip, BadFilesFailWithALineNamingThePartAndChannel) {
    // Each text has one fault, and `expected` is a piece of the message that must point to it. Key
    // times may not go back (1, then 0.5), and a given length may not end before the last key.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"not json", "not a JSON object"},
        {R"({"loop": true})", "parts"},
        {R"({"parts": {"arm_l": {"wiggle": [[0, [0, 0, 0]]]}}})", "parts.arm_l.wiggle"},
        {R"({"parts": {"arm_l": {"rotation": []}}})", "parts.arm_l.rotation"},
        {R"({"parts": {"arm_l": {"rotation": [[0, [0, 0]]]}}})", "key 0"},
        {R"({"parts": {"arm_l": {"position": [[1, [0, 0, 0]], [0.5, [0, 0, 0]]]}}})", "key 1"},
        {R"({"length": 0.5, "parts": {"arm_l": {"position": [[1, [0, 0, 0]]]}}})", "length"},
        {R"({"interpolation": "cubic", "parts": {}})", "interpolation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = AnimationClip::from_text(c.text, "broken.json");
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find("broken.json"), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.expected), std::string::npos) << r.error();
    }
}
