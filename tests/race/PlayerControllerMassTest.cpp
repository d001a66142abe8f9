// Collecting dumbbells, the capacity rule, the mass shown on the body, the bar and the scale.
#include <cmath>

#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/Image.h"
#include "race/PlayerControllerTestSupport.h"

using namespace kv;

// With mass 9.5 the first dumbbell is allowed because 9.5 is below 10, which gives 10.5, and the
// second is then refused. From 8 the mass goes to 9 and 10, and the third is refused.
TEST(PlayerControllerCollect, TakesRedDumbbellsInReachUpToTheCapacity) {
    struct Case {
        float mass;
        int taken;
        float mass_after;
    };
    // The capacity test uses the mass before each pick-up, so a fractional mass can end above it.
    const std::vector<Case> cases = {{0, 3, 3}, {8, 2, 10}, {9.5f, 1, 10.5f}, {10, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mass " + std::to_string(c.mass));
        HeroStage s;
        s.hold();
        std::vector<Dumble_type*> ds = {s.place("s0_slot0", dumbel_color::red),
                                        s.place("s0_slot1", dumbel_color::red),
                                        s.place("s0_slot2", dumbel_color::red)};
        s.h.step();  // the new colliders join the physics world
        s.hero->count_dumbles = c.mass;
        {
            // The scope ends before the frames below, so only this call sees the fixed step as its
            // time.
            FixedStep fixed;
            s.hero->collect_dumbels();
        }
        EXPECT_FLOAT_EQ(s.hero->count_dumbles, c.mass_after);
        // The search finds all three colliders even at full mass, so the capacity rule limits the
        // taking and not the finding.
        EXPECT_EQ(s.hero->hitColliders.size(), 3u);
        int taken = 0, freed = 0;
        for (int i = 0; i < 3; ++i) {
            Dumble_type* d = ds[size_t(i)];
            taken += d->is_taken;
            auto* slot = s.h.get<Dumble_position>("s0_slot" + std::to_string(i));
            freed += slot->is_empty;
            // A taken dumbbell flies with the hero; the others stay in their slots.
            EXPECT_EQ(d->transform()->parent() == s.hero->transform(), d->is_taken);
        }
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(freed, c.taken) << "a taken dumbbell's slot is free at once";
        // The shape drops by 10 for each pick-up, whatever the mass was: mass 8 with two taken
        // gives 80, and mass 10 with none taken stays at 100.
        EXPECT_FLOAT_EQ(s.hero->mass_player->get_blend_shape_weight(0), 100.0f - 10.0f * c.taken);
        // 0.3 s later the taken ones are gone.
        s.h.step(20);
        int left = 0;
        for (int i = 0; i < 3; ++i)
            left += s.h.object("s0_slot" + std::to_string(i))->transform()->child_count();
        EXPECT_EQ(left, 3 - c.taken);
    }
}

// Both calls run with no frame between them, so the red dumbbell is still in reach for the second.
// If is_taken were ignored, the mass would end at 2.
TEST(PlayerControllerCollect, LeavesOtherColoursAndTakenOnesAlone) {
    HeroStage s;
    s.hold();
    Dumble_type* blue = s.place("s0_slot0", dumbel_color::blue);
    Dumble_type* gray = s.place("s0_slot1", dumbel_color::gray);
    Dumble_type* red = s.place("s0_slot2", dumbel_color::red);
    s.h.step();
    FixedStep fixed;
    s.hero->collect_dumbels();
    s.hero->collect_dumbels();  // the red one is still found in flight, but skipped as taken
    EXPECT_FLOAT_EQ(s.hero->count_dumbles, 1.0f);
    EXPECT_TRUE(red->is_taken);
    EXPECT_FALSE(blue->is_taken);
    EXPECT_FALSE(gray->is_taken);
    EXPECT_FALSE(s.h.get<Dumble_position>("s0_slot0")->is_empty);
}

TEST(PlayerControllerCollect, EachPickUpLowersTheShapeFromWherePushingLeftIt) {
    HeroStage s;
    s.hold();
    s.place("s0_slot0", dumbel_color::red);
    s.h.step();
    // The shape is set by hand to match this mass, and the pick-up takes 10 off it: 70 - 10 = 60.
    // That agrees with the push rule for the new mass, 100 - 10 x ceil(3.6).
    s.hero->count_dumbles = 2.6f;
    s.hero->mass_player->set_blend_shape_weight(0, 70.0f);  // 100 - 10 x ceil(2.6)
    FixedStep fixed;
    s.hero->collect_dumbels();
    EXPECT_FLOAT_EQ(s.hero->mass_player->get_blend_shape_weight(0), 60.0f);
}

TEST(PlayerControllerCollect, TheBarFollowsTheMassWithinItsTween) {
    HeroStage s;
    s.hold();
    s.place("s0_slot0", dumbel_color::red);
    s.place("s0_slot1", dumbel_color::red);
    s.h.step();
    auto* bar = s.h.get<Image>("bar_fill");
    // Starting from an empty bar makes the halfway check meaningful: after 3 frames the fill lies
    // between 0 and its target, mass 2 of 10, or 0.2.
    bar->set_fill_amount(0.0f);
    {
        FixedStep fixed;
        s.hero->collect_dumbels();
    }
    s.h.step(3);
    EXPECT_GT(bar->fill_amount(), 0.0f);
    EXPECT_LT(bar->fill_amount(), 0.2f);
    s.h.step(20);
    EXPECT_FLOAT_EQ(bar->fill_amount(), 0.2f);
}

TEST(PlayerControllerScale, FollowsTheMassFrom5Point5To7) {
    struct Case {
        float mass, scale;
    };
    // The scale is 0.7 x mass with a floor of 5.5, and the two meet at 10 x 11 / 14, about 7.86.
    // There is no cap at 7: mass 10.5 gives 7.35.
    const std::vector<Case> cases = {{0, 5.5f}, {5, 5.5f},  {10.0f * 11 / 14, 5.5f},
                                     {9, 6.3f}, {10, 7.0f}, {10.5f, 7.35f}};
    HeroStage s;
    s.hold();
    for (const Case& c : cases) {
        s.hero->count_dumbles = c.mass;
        // The scale is updated by ordinary frames, even while hold() keeps gameRun false.
        s.h.step(2);
        const Vec3 sc = s.h.object("model")->transform()->local_scale();
        EXPECT_NEAR(sc.x, c.scale, 1e-4) << "mass " << c.mass;
        EXPECT_EQ(sc.x, sc.y);
        EXPECT_EQ(sc.x, sc.z);
    }
}
