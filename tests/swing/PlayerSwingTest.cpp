// The swinging character: when a swing starts, the hold at the bob and the web, every release,
// and a level whose swing pieces are missing.
#include <gtest/gtest.h>

#include <cmath>

#include "SwingFixture.h"
#include "flow/StoreKeys.h"
#include "platform/store/Prefs.h"
#include "support/ErrorLines.h"

using namespace kv;

namespace {
// Adding 360 before the remainder brings a yaw from -360 upwards into the range 0 to 360, so -90
// reads as 270.
float yaw_of(GameObject* go) {
    float y = std::fmod(go->transform()->euler_angles().y + 360.0f, 360.0f);
    return y;
}
}  // namespace

// Walks the four combinations of standing and enabled, each in its own scene. Just the airborne,
// enabled hero may swing, and the flags, the area and the web line must all agree on it.
TEST(PlayerSwing, OnlyAnAirborneCharacterWhoseLevelEnablesTheSwingStartsIt) {
    struct Case {
        bool grounded, hook, swings;
    };
    for (const Case& c : {Case{true, true, false}, Case{false, false, false},
                          Case{true, false, false}, Case{false, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "grounded " << c.grounded << " hook " << c.hook);
        SwingOptions o;
        o.hero_grounded = c.grounded;
        o.hero_hook = c.hook;
        SwingScene s(o);
        // A start needs two frames, one for the search and one for the swing, so after ten a hero
        // that still hangs nowhere was refused rather than late.
        s.h.step(10);
        EXPECT_EQ(s.hero->isSwinging, c.swings);
        EXPECT_EQ(s.hero->checkSwing, c.swings);
        EXPECT_EQ(s.area_hero()->active_self(), c.swings);
        EXPECT_EQ(s.web("hero")->enabled(), c.swings);
    }
}

TEST(PlayerSwing, TheSearchTakesTheFirstFrameAndFindsAreaBobAndHook) {
    SwingScene s;
    s.h.step(1);  // start-up and the search
    // The default hero is airborne and enabled, yet the frame that searches does not also start
    // the swing. Other tests count on this when they step twice before expecting one.
    EXPECT_FALSE(s.hero->isSwinging);
    EXPECT_EQ(s.hero->swingArea.get(), s.area_hero());
    EXPECT_EQ(s.hero->bob.get(), s.h.object("area_hero_bob")->transform());
    EXPECT_EQ(s.hero->RootRopeHero.get(), s.h.object("hook"));
    // Each character has its own area, but both hold on to the same hook.
    EXPECT_EQ(s.enemy->swingArea.get(), s.area_enemy());
    EXPECT_EQ(s.enemy->RootRopeMonster.get(), s.h.object("hook"));
    s.h.step(1);
    EXPECT_TRUE(s.hero->isSwinging);
}

TEST(PlayerSwing, TheAreaIsTurnedToTheCharactersSideWhenTheSwingStartsNotBefore) {
    SwingOptions o;
    o.hero_grounded = true;
    SwingScene s(o);
    s.h.step(5);
    EXPECT_NEAR(yaw_of(s.area_hero()), 0.0f, 1e-3f);
    // The search was finished during the five standing frames, so a single step after lifting the
    // hero is enough to start.
    s.hero->isGrounded = false;
    s.h.step(1);
    ASSERT_TRUE(s.hero->isSwinging);
    EXPECT_NEAR(yaw_of(s.area_hero()), 120.0f, 1e-3f);  // the hero's yaw 30 plus 90
}

TEST(PlayerSwing, TheCharacterHangsAtTheBobAndTheWebRunsFromItsWebPointToTheHook) {
    SwingScene s;
    s.h.step(2);
    ASSERT_TRUE(s.hero->isSwinging);
    for (int i = 0; i < 20; ++i) {
        // Read before the step on purpose: the character is placed where the bob stood at the end
        // of the previous frame, so it trails the bob by one frame. Comparing with the bob after
        // the step would fail while it moves.
        const Vec3 bob = s.hero->bob->position();  // where the bob ended the last frame
        s.h.step();
        const Vec3 at = s.h.object("hero")->transform()->position();
        EXPECT_NEAR(glm::length(at - bob), 0.0f, 1e-5f);
    }
    LineRenderer* web = s.web("hero");
    ASSERT_EQ(web->position_count(), 2);
    EXPECT_NEAR(
        glm::length(web->world_position(0) - s.h.object("hero_wp")->transform()->position()), 0.0f,
        1e-4f);
    // The fixture puts the hook at (0, 7, 2), and point 1 of the line must end there.
    EXPECT_NEAR(glm::length(web->world_position(1) - Vec3(0, 7, 2)), 0.0f, 1e-4f);
}

TEST(PlayerSwing, AReleaseEndsTheSwingAndASecondSwingNeverStarts) {
    SwingScene s;
    s.h.step(5);
    ASSERT_TRUE(s.hero->isSwinging);
    // No frame is stepped between this call and the checks below, so the release has to clear the
    // flag, hide the area and switch off the web by itself.
    s.hero->CancelSwingPlayer();
    EXPECT_FALSE(s.hero->isSwinging);
    EXPECT_FALSE(s.area_hero()->active_self());
    EXPECT_FALSE(s.web("hero")->enabled());
    const Vec3 left_at = s.h.object("hero")->transform()->position();
    s.h.step(30);  // still off the ground, still enabled
    EXPECT_FALSE(s.hero->isSwinging);
    // checkSwing stays true after the release while isSwinging is false. It records that a swing
    // has been started, which tells a finished swing from one still to come.
    EXPECT_TRUE(s.hero->checkSwing);
    EXPECT_FALSE(s.area_hero()->active_self());
    // The character stays where the bob left it (nothing here moves it).
    EXPECT_NEAR(glm::length(s.h.object("hero")->transform()->position() - left_at), 0.0f, 1e-5f);
}

TEST(PlayerSwing, HoldingAReleasesTheHeroEvenInTheFrameItsSwingStarts) {
    SwingScene s;
    s.h.step(1);  // the search
    // Held only after the search frame, so the key is already down in the very frame that starts
    // the swing.
    SwingScene::hold_key(Key::a);
    s.h.step(1);  // the swing starts and A lets go in the same frame
    SwingScene::let_go();
    // Shows that the swing did start. Without this check, a hero that never swung would pass the
    // three expectations below as well.
    EXPECT_TRUE(s.hero->checkSwing);
    EXPECT_FALSE(s.hero->isSwinging);
    EXPECT_FALSE(s.area_hero()->active_self());
    EXPECT_FALSE(s.web("hero")->enabled());
    s.h.step(10);
    EXPECT_FALSE(s.hero->isSwinging);
}

TEST(PlayerSwing, SpaceReleasesOnlyTheEnemyAndADoesNothingToIt) {
    SwingOptions o;
    o.enemy_grounded = false;
    SwingScene s(o);
    s.h.step(5);
    ASSERT_TRUE(s.hero->isSwinging);
    ASSERT_TRUE(s.enemy->isSwingingEnemy);

    SwingScene::hold_key(Key::a);  // the hero lets go; the enemy keeps swinging
    s.h.step(3);
    SwingScene::let_go();
    EXPECT_FALSE(s.hero->isSwinging);
    EXPECT_TRUE(s.enemy->isSwingingEnemy);
    EXPECT_TRUE(s.area_enemy()->active_self());
    EXPECT_TRUE(s.web("enemy")->enabled());
    // As with the hero, the bob is sampled before the step because the enemy follows it one frame
    // behind.
    const Vec3 bob = s.enemy->bob->position();
    s.h.step(1);
    EXPECT_NEAR(glm::length(s.h.object("enemy")->transform()->position() - bob), 0.0f, 1e-5f);

    // A fresh scene, because the first hero has let go and cannot swing again, and this half must
    // show Space leaving a swinging hero alone.
    SwingScene t(o);
    t.h.step(5);
    // press_key lasts for the next frame only, so unlike hold_key it needs no let_go.
    t.h.press_key(int(Key::space));
    t.h.step(1);
    EXPECT_FALSE(t.enemy->isSwingingEnemy);
    EXPECT_FALSE(t.area_enemy()->active_self());
    EXPECT_FALSE(t.web("enemy")->enabled());
    EXPECT_TRUE(t.hero->isSwinging);
    EXPECT_TRUE(t.area_hero()->active_self());
}

TEST(PlayerSwing, ALevelMissingItsControlBobOrHookSaysSoOnceAndKeepsTheStore) {
    struct Case {
        const char* what;
        bool control, bobs, hook;
        bool swings;  // without a hook the web ends at the pivot
    };
    // Without the control or the bobs nothing can swing. Without the hook the swing still runs,
    // and only the far end of the web changes.
    for (const Case& c :
         {Case{"control", false, true, true, false}, Case{"bob", true, false, true, false},
          Case{"hook", true, true, false, true}}) {
        SCOPED_TRACE(c.what);
        SwingOptions o;
        o.control = c.control;
        o.bobs = c.bobs;
        o.hook = c.hook;
        // Created before the scene so that lines reported during loading and the first search are
        // counted too.
        ErrorLines errors;
        SwingScene s(o);
        Prefs::set_int(StoreKeys::LEVEL_GENERAL, 4);
        // Two seconds of frames with two characters: a complaint repeated per frame or per
        // character would give more than one line.
        s.h.step(120);
        // One line for the broken level, naming the character that found the fault.
        ASSERT_EQ(errors.lines.size(), 1u) << ::testing::PrintToString(errors.lines);
        // rfind with position 0 matches only at the start of the line, so this is a prefix test.
        EXPECT_EQ(errors.lines[0].rfind("Player: the web swing has no ", 0), 0u) << errors.lines[0];
        EXPECT_EQ(s.hero->isSwinging, c.swings);
        // The fallback 0 differs from the stored 4, so a lost key fails here just like a changed
        // one.
        EXPECT_EQ(Prefs::get_int(StoreKeys::LEVEL_GENERAL, 0), 4);
        if (c.swings) {
            const Vec3 pivot = s.area_hero()->transform()->position();
            EXPECT_NEAR(glm::length(s.web("hero")->world_position(1) - pivot), 0.0f, 1e-4f);
        }
    }
}
