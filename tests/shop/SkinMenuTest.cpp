// The skin menu in the shop: opened by SKINS, its fresh-install cards, buying (enough coins,
// exactly enough, too few), choosing, and the way back.
#include <gtest/gtest.h>

#include "flow/GameManager.h"
#include "platform/scene_io/SceneManager.h"
#include "shop/ShopTestSupport.h"
#include "shop/manageskin.h"

using namespace kv;

namespace {
// Opens a fresh shop (the first-run defaults written by its GameManager) and its skin menu.
manageskin* open_skins(SceneHarness& h, int coin) {
    EXPECT_TRUE(h.load_scene("Shop")) << h.last_error();
    h.step();
    // The coins are written only after the shop has run a frame, because the first-run defaults
    // reach the store by then and could replace a balance set earlier.
    h.store().set_int("coin", coin);
    EXPECT_TRUE(press_on(h, "btn_skins"));
    h.step();  // the menu starts in the frame after it is shown
    return h.get<manageskin>("skins_panel");
}

// Tells whether card k shows its owned part. It also checks that exactly one of the select and
// sale parts is shown, so a card showing both or neither fails whatever the caller expects.
bool owned_part_shown(SceneHarness& h, int k) {
    const bool mine = shown(h, "skin_select_" + std::to_string(k));
    EXPECT_NE(mine, shown(h, "skin_sale_" + std::to_string(k))) << k;
    return mine;
}
}  // namespace

TEST(SkinMenu, OpensOverTheShopWithPricesAndSkinZeroChosen) {
    SceneHarness h(register_game_types);
    open_skins(h, 70);
    EXPECT_TRUE(shown(h, "skins_panel"));
    EXPECT_FALSE(shown(h, "swipe"));
    EXPECT_FALSE(shown(h, "shop_main"));
    EXPECT_EQ(text_of(h, "skin_coins"), "70");
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(text_of(h, "skin_price_" + std::to_string(n)), std::to_string(100 * n));
        EXPECT_FALSE(owned_part_shown(h, n));
    }
    EXPECT_TRUE(owned_part_shown(h, 0));
    // The fallback of -1 differs from the expected 0, so this passes only if the key was really
    // written. The count starts at 1 because skin 0 is owned from the beginning.
    EXPECT_EQ(h.store().get_int("activSkin", -1), 0);
    EXPECT_EQ(h.store().get_int("count", -1), 1);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(shown(h, "skin_glow_" + std::to_string(k)), k == 0);
}

TEST(SkinMenu, BuyingTakesThePriceAndLeavesTheChoiceAlone) {
    struct Case {
        int coin;
        bool bought;
        int coin_after;
    };
    // Skin 3 costs 300: 450 leaves 150, exactly 300 leaves 0, and 299 is one coin short, so
    // nothing changes.
    for (const Case& c : {Case{450, true, 150}, Case{300, true, 0}, Case{299, false, 299}}) {
        SCOPED_TRACE(c.coin);
        SceneHarness h(register_game_types);
        open_skins(h, c.coin);
        ASSERT_TRUE(press_on(h, "skin_sale_3"));
        EXPECT_EQ(h.store().get_int("skin3", 0), c.bought ? 1 : 0);
        EXPECT_EQ(h.store().get_int("count", 0), c.bought ? 2 : 1);
        EXPECT_EQ(h.store().get_int("coin", 0), c.coin_after);
        EXPECT_EQ(text_of(h, "skin_coins"), std::to_string(c.coin_after));
        EXPECT_EQ(owned_part_shown(h, 3), c.bought);
        // Unlike buying a hero, buying a skin does not choose it: the glow and activSkin stay with
        // skin 0 until the select part is pressed.
        EXPECT_TRUE(shown(h, "skin_glow_0"));
        EXPECT_FALSE(shown(h, "skin_glow_3"));
        EXPECT_EQ(h.store().get_int("activSkin", -1), 0);
    }
}

TEST(SkinMenu, ChoosingMovesTheHighlightAndBackReloadsTheShop) {
    SceneHarness h(register_game_types);
    open_skins(h, 500);
    ASSERT_TRUE(press_on(h, "skin_sale_3"));
    ASSERT_TRUE(press_on(h, "skin_select_3"));
    EXPECT_EQ(h.store().get_int("activSkin", -1), 3);
    EXPECT_TRUE(shown(h, "skin_glow_3"));
    EXPECT_FALSE(shown(h, "skin_glow_0"));
    // An owned skin is not sold again.
    h.get<manageskin>("skins_panel")->btn_buy(3);
    // 500 less a single payment of 300 leaves 200, and the count stays at the 2 it reached with
    // the first purchase.
    EXPECT_EQ(h.store().get_int("coin", 0), 200);
    EXPECT_EQ(h.store().get_int("count", 0), 2);

    ASSERT_TRUE(press_on(h, "btn_skins_back"));
    h.step();
    EXPECT_EQ(SceneManager::active_scene_name(), "Shop");
    EXPECT_FALSE(shown(h, "skins_panel"));
    EXPECT_TRUE(shown(h, "swipe"));
}

TEST(SkinMenu, ACompletedRewardPaysFortyAndAnUnfinishedOneNothing) {
    SceneHarness h(register_game_types);
    manageskin* menu = open_skins(h, 10);
    // Collecting starts after the menu is open, so the counts below cover the two CompleteMethod
    // calls and not the lines of start-up.
    LogLines log;
    menu->CompleteMethod(false, "house");
    EXPECT_EQ(h.store().get_int("coin", 0), 10);
    menu->CompleteMethod(true, "house");
    // 10 coins plus the reward of 40; the unfinished call before it left the balance at 10.
    EXPECT_EQ(h.store().get_int("coin", 0), 50);
    EXPECT_EQ(text_of(h, "skin_coins"), "50");
    EXPECT_EQ(log.count_info("Closed rewarded from: house -> Completed False"), 1);
    EXPECT_EQ(log.count_info("Closed rewarded from: house -> Completed True"), 1);
}
