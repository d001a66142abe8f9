/*
 * Feeds hand-written touches to a ContactTracker and checks the events it derives, with no physics
 * world involved. A step is a run of touch() calls closed by finish_step(), after which events()
 * holds that step's results. The tracker remembers touching pairs between steps, which is how it
 * tells enter, stay and exit apart.
 */
#include "platform/physics/ContactTracker.h"

#include <gtest/gtest.h>

using namespace kv;

namespace {
TEST(ContactTracker, OnePairOneEventSortedWithDeepestPoint) {
    ContactTracker t;
    // Reported as (b, a) with the normal toward b: stored as (a, b) with the normal flipped.
    t.touch(9, 4, false, Vec3(1, 0, 0), Vec3(0, 1, 0), -0.01f);
    t.touch(4, 9, false, Vec3(2, 0, 0), Vec3(0, -1, 0), -0.05f);  // deeper: kept
    t.touch(4, 9, false, Vec3(3, 0, 0), Vec3(0, -1, 0), -0.02f);
    // Touched last but expected first, since pair (2, 7) sorts ahead of (4, 9).
    t.touch(7, 2, true, Vec3(5, 5, 5), Vec3(1, 0, 0), -0.1f);
    t.finish_step();
    ASSERT_EQ(t.events().size(), 2u);
    const Contact& trig = t.events()[0];
    EXPECT_EQ(trig.id_a, 2u);
    EXPECT_EQ(trig.id_b, 7u);
    EXPECT_TRUE(trig.is_trigger);
    EXPECT_EQ(trig.point, Vec3(0)) << "triggers carry no point";
    const Contact& hit = t.events()[1];
    EXPECT_EQ(hit.id_a, 4u);
    EXPECT_EQ(hit.id_b, 9u);
    EXPECT_EQ(hit.kind, ContactKind::enter);
    EXPECT_EQ(hit.point, Vec3(2, 0, 0));
    EXPECT_EQ(hit.normal, Vec3(0, -1, 0));
}

TEST(ContactTracker, EnterStayExitAcrossSteps) {
    ContactTracker t;
    // Which pairs touch in each step, and the events expected from them.
    struct Step {
        std::vector<std::pair<BodyId, BodyId>> touching;
        std::vector<std::pair<std::pair<BodyId, BodyId>, ContactKind>> expected;
    };
    using K = ContactKind;
    // A pair missing from a step exits once and is then forgotten: (2, 3) exits in the fourth
    // step, and the fifth has no events.
    const std::vector<Step> steps = {
        {{{1, 5}}, {{{1, 5}, K::enter}}},
        {{{1, 5}, {3, 2}}, {{{1, 5}, K::stay}, {{2, 3}, K::enter}}},
        {{{2, 3}}, {{{1, 5}, K::exit}, {{2, 3}, K::stay}}},
        {{}, {{{2, 3}, K::exit}}},
        {{}, {}},
        {{{5, 1}}, {{{1, 5}, K::enter}}},
    };
    for (size_t s = 0; s < steps.size(); ++s) {
        for (auto [a, b] : steps[s].touching) t.touch(a, b, false, Vec3(0), Vec3(0, 1, 0), 0);
        t.finish_step();
        ASSERT_EQ(t.events().size(), steps[s].expected.size()) << "step " << s;
        // Matching by index also checks the order, which goes by pair and not by kind.
        for (size_t i = 0; i < t.events().size(); ++i) {
            const Contact& c = t.events()[i];
            EXPECT_EQ(std::make_pair(c.id_a, c.id_b), steps[s].expected[i].first) << "step " << s;
            EXPECT_EQ(c.kind, steps[s].expected[i].second) << "step " << s;
        }
    }
}
}  // namespace
