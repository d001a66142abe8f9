// The shop's pagers: points, slow drags and flicks from real pointer input, the panels and
// buttons each page shows, clamped moves, snapping that ends exactly on the page, the delayed
// task, and which lists take the next drag after a swipe.
#include <gtest/gtest.h>

#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "shop/ShopTestSupport.h"
#include "shop/SnapScrollRect.h"
#include "shop/Timer.h"
#include "shop/TouchController.h"

using namespace kv;

namespace {
constexpr float kPagerY = 925.0f;  // a row of the outer pager below the cards (screen pixels)

SnapScrollRect* pager(SceneHarness& h, const char* id = "pager_full") {
    return h.get<SnapScrollRect>(id);
}

// Presses at `from`, moves evenly to `to` over `frames` frames, and lifts the pointer there.
void drag(SceneHarness& h, Vec2 from, Vec2 to, int frames) {
    h.pointer(from.x, from.y, true);
    h.step();
    for (int i = 1; i <= frames; ++i) {
        const Vec2 p = from + (to - from) * (float(i) / float(frames));
        h.pointer(p.x, p.y, true);
        h.step();
    }
    h.pointer(to.x, to.y, false);
    h.step();
}

// Steps until the pager stops snapping (at most 5 s); false when it never stops.
bool settle(SceneHarness& h, SnapScrollRect* p) {
    for (int i = 0; i < 300; ++i) {
        if (!p->lerp) return true;
        h.step();
    }
    return !p->lerp;
}

float scale_of(SceneHarness& h, const std::string& id) {
    return h.object(id)->transform()->local_scale().x;
}
}  // namespace

TEST(Paging, PointsSpreadEvenlyFromZeroToOne) {
    SceneHarness h(register_game_types);
    open_shop(h);
    EXPECT_EQ(pager(h)->screens, 3);
    EXPECT_EQ(pager(h)->points, (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(pager(h, "list_heroes")->points,
              (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
    SnapScrollRect one;
    one.screens = 1;
    one.ComputePoints();
    EXPECT_EQ(one.points, std::vector<float>{0.0f});
}

TEST(Paging, NearestPageWinsASlowDragAndTheFirstWinsATie) {
    SceneHarness h(register_game_types);
    open_shop(h);
    SnapScrollRect* p = pager(h);
    EXPECT_EQ(p->FindNearest(0.3f), 1);
    EXPECT_EQ(p->FindNearest(0.25f), 0);
    EXPECT_EQ(p->FindNearest(0.75f), 1);
    EXPECT_EQ(p->FindNearest(0.76f), 2);

    // A slow drag (half a second) 324 of the 1080 units to the left leaves the view at 0.3.
    drag(h, {450, kPagerY}, {126, kPagerY}, 30);
    EXPECT_EQ(p->index, 1);
    EXPECT_TRUE(p->lerp);
    ASSERT_TRUE(settle(h, p));
    EXPECT_EQ(p->axis_position(), 0.5f);  // set exactly once the gap is small
    EXPECT_TRUE(shown(h, "pet_shop"));
    EXPECT_FALSE(shown(h, "player_shop"));
}

TEST(Paging, AFlickMovesOnePageInItsDirection) {
    SceneHarness h(register_game_types);
    open_shop(h);
    SnapScrollRect* p = pager(h);
    drag(h, {400, kPagerY}, {280, kPagerY}, 4);  // a quick swipe to the left
    EXPECT_EQ(p->direction, 1);
    EXPECT_EQ(p->index, 0);  // the flick is judged 0.1 s later
    h.step_seconds(0.12);
    EXPECT_EQ(p->index, 1);
    ASSERT_TRUE(settle(h, p));
    EXPECT_EQ(p->axis_position(), 0.5f);

    drag(h, {150, kPagerY}, {270, kPagerY}, 4);  // and back to the right
    EXPECT_EQ(p->direction, -1);
    h.step_seconds(0.12);
    EXPECT_EQ(p->index, 0);
    ASSERT_TRUE(settle(h, p));
    EXPECT_EQ(p->axis_position(), 0.0f);
}

TEST(Paging, FlickSearchCases) {
    SnapScrollRect p;
    p.screens = 3;
    p.ComputePoints();
    struct Case {
        int index, direction;
        float position;
        int page;
    };
    const Case cases[] = {
        {0, 1, 0.05f, 0},  // within a fifth of a page of where it started: stays
        {0, 1, 0.2f, 1},  // beyond it: the next page
        {1, 1, 0.55f, 1},  {1, 1, 0.7f, 2}, {1, -1, 0.45f, 1}, {1, -1, 0.3f, 0},
        {0, -1, 0.02f, 0}, {2, 1, 1.0f, 2}, {2, -1, 0.95f, 2}, {2, -1, 0.8f, 1},
        {7, 1, 0.5f, 2},  // a page out of range gives the end the flick points to
        {-1, -1, 0.5f, 0},
    };
    for (const Case& c : cases) {
        p.index = c.index;
        p.direction = c.direction;
        EXPECT_EQ(p.FindFlickTarget(c.position), c.page)
            << c.index << " " << c.direction << " " << c.position;
    }
    SnapScrollRect one;
    one.screens = 1;
    one.ComputePoints();
    one.direction = -1;
    EXPECT_EQ(one.FindFlickTarget(0.0f), 0);
}

TEST(Paging, EachPageShowsItsPanelTitleMarkAndButtons) {
    SceneHarness h(register_game_types);
    open_shop(h);
    SnapScrollRect* p = pager(h);
    const char* titles[] = {"HEROES", "PETS", "PET LEVELS"};
    for (int page : {1, 2, 0}) {
        SCOPED_TRACE(page);
        p->MoveToPage(page);
        h.step();
        EXPECT_EQ(shown(h, "player_shop"), page == 0);
        EXPECT_EQ(shown(h, "pet_shop"), page != 0);
        EXPECT_EQ(text_of(h, "tab_name"), titles[page]);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(shown(h, "page_dot_mark_" + std::to_string(k)), k == page) << k;
        EXPECT_EQ(h.get<Button>("btn_prev_page")->interactable, page != 0);
        EXPECT_EQ(h.get<Button>("btn_next_page")->interactable, page != 2);
    }
    // The buttons page as a player presses them.
    ASSERT_TRUE(press_on(h, "btn_next_page"));
    EXPECT_EQ(p->index, 1);
    ASSERT_TRUE(press_on(h, "btn_next_page"));
    EXPECT_EQ(p->index, 2);
    ASSERT_TRUE(press_on(h, "btn_prev_page"));
    EXPECT_EQ(p->index, 1);
}

TEST(Paging, MovesPastEitherEndAreClampedButStillSnapAndScale) {
    SceneHarness h(register_game_types);
    open_shop(h);
    SnapScrollRect* p = pager(h);
    p->PreviousPage();
    EXPECT_EQ(p->index, 0);
    EXPECT_TRUE(p->lerp);
    ASSERT_TRUE(settle(h, p));
    p->SetPage(2);
    p->NextPage();
    EXPECT_EQ(p->index, 2);
    EXPECT_TRUE(p->lerp);

    SnapScrollRect* heroes = pager(h, "list_heroes");
    heroes->SetPage(4);  // at once: the last card is scaled up, the others down
    EXPECT_EQ(scale_of(h, "hero_card_4"), 1.2f);
    EXPECT_EQ(scale_of(h, "hero_card_0"), 1.0f);
    h.object("hero_card_4")->transform()->set_local_scale(Vec3(1.0f));
    heroes->NextPage();
    EXPECT_EQ(heroes->index, 4);
    h.step_seconds(0.35);
    EXPECT_FLOAT_EQ(scale_of(h, "hero_card_4"), 1.2f);
    EXPECT_FLOAT_EQ(scale_of(h, "hero_card_3"), 1.0f);
}

TEST(Paging, SnappingEndsExactlyOnThePage) {
    SceneHarness h(register_game_types);
    open_shop(h);
    for (const char* id : {"pager_full", "list_pets"}) {
        SnapScrollRect* p = pager(h, id);
        for (int page : {2, 1, 0}) {
            p->MoveToPage(page);
            ASSERT_TRUE(settle(h, p)) << id << " " << page;
            EXPECT_EQ(p->axis_position(), p->points[size_t(page)]) << id << " " << page;
        }
    }
}

TEST(Paging, AScheduledTaskRunsOnceAfterItsDelayAndDiesWithItsOwner) {
    SceneHarness h(register_game_types);
    open_shop(h);
    int runs = 0;
    Timer::Schedule(pager(h), 0.5f, [&runs] { ++runs; });
    EXPECT_EQ(Timer::behaviour.get(), pager(h));
    h.step_seconds(0.45);
    EXPECT_EQ(runs, 0);
    h.step_seconds(0.1);
    EXPECT_EQ(runs, 1);
    h.step_seconds(1.0);
    EXPECT_EQ(runs, 1);

    Timer::Schedule(pager(h, "list_pets"), 0.2f, [&runs] { ++runs; });
    h.world().destroy(h.object("list_pets"));
    h.step_seconds(0.5);
    EXPECT_EQ(runs, 1);
}

TEST(Paging, TheLastSwipeChoosesWhichListsTakeTheNextDrag) {
    SceneHarness h(register_game_types);
    open_shop(h);
    TouchController* touch = h.get<TouchController>("shop_ui");
    ASSERT_TRUE(touch);
    auto full = [&] { return h.get<ScrollRect>("pager_full")->enabled(); };
    auto inner = [&] {
        const bool pets = h.get<ScrollRect>("list_pets")->enabled();
        EXPECT_EQ(pets, h.get<ScrollRect>("list_heroes")->enabled());
        return pets;
    };
    EXPECT_TRUE(full());
    EXPECT_FALSE(inner());
    struct Case {
        Vec2 swipe;
        bool inner_after;
    };
    const Case cases[] = {{{0.0f, 1.0f}, true},     {{1.0f, 0.0f}, false},
                          {{0.0f, -1.0f}, true},    {{-1.0f, 0.0f}, false},
                          {{0.4f, 0.916f}, true},   {{0.6f, 0.8f}, true},  // diagonal: unchanged
                          {{-0.916f, 0.4f}, false}, {{-0.5f, 0.866f}, false}};
    for (const Case& c : cases) {
        touch->apply_swipe(c.swipe);
        EXPECT_EQ(inner(), c.inner_after) << c.swipe.x << " " << c.swipe.y;
        EXPECT_EQ(full(), !c.inner_after);
    }

    // From real touches: a swipe up hands dragging to the card lists, whose pager then moves
    // while the outer one stays.
    drag(h, {270, 800}, {270, 600}, 20);
    EXPECT_TRUE(inner());
    EXPECT_FALSE(full());
    drag(h, {400, 700}, {150, 700}, 30);
    EXPECT_EQ(pager(h, "list_heroes")->index, 1);
    EXPECT_EQ(pager(h)->index, 0);
    EXPECT_FALSE(inner());  // that swipe was sideways: the outer pager takes the next one
    EXPECT_TRUE(full());
}
