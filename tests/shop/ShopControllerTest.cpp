// The shop of heroes and pets as a player meets it: the labels of a fresh install, pets that
// come with the level, buying and choosing heroes, choosing pets, the coin video's payout, bad
// stored indexes and purchases that must not happen twice.
#include <gtest/gtest.h>

#include "flow/LoadingControl.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene_io/SceneManager.h"
#include "platform/ui/Image.h"
#include "services/GoogleAdsController.h"
#include "shop/ShopController.h"
#include "shop/ShopTestSupport.h"

using namespace kv;

namespace {
std::string hero_status(SceneHarness& h, int i) {
    const std::string k = std::to_string(i);
    if (!shown(h, "hero_status_" + k)) return "buy " + text_of(h, "hero_price_" + k);
    return text_of(h, "hero_status_" + std::to_string(i));
}
std::string pet_status(SceneHarness& h, int i) {
    return text_of(h, "pet_status_" + std::to_string(i));
}
std::string preview_skin() {
    ShopController* shop = ShopController::instance.get();
    if (!shop || !shop->skinnedPlayer || !shop->skinnedPlayer->material()) return "<none>";
    return shop->skinnedPlayer->material()->name;
}
}  // namespace

TEST(Shop, FreshInstallShowsHeroZeroAndPetZeroChosenAndTheRestForSale) {
    SceneHarness h(register_game_types);
    open_shop(h);
    EXPECT_EQ(text_of(h, "shop_coins"), "0");
    const char* heroes[] = {"SELECTED", "buy 150", "buy 300", "buy 450", "buy 600"};
    const char* pets[] = {"SELECTED", "UNLOCK LEVEL 3", "UNLOCK LEVEL 5", "UNLOCK LEVEL 7",
                          "UNLOCK LEVEL 11"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hero_status(h, i), heroes[i]) << i;
        EXPECT_EQ(shown(h, "hero_buy_" + std::to_string(i)), i != 0) << i;
        EXPECT_EQ(pet_status(h, i), pets[i]) << i;
    }
    ShopController* shop = ShopController::instance.get();
    ASSERT_TRUE(shop);
    EXPECT_EQ(h.get<Image>("hero_card_0")->color, shop->colorSelected);
    EXPECT_EQ(h.get<Image>("hero_card_1")->color, shop->colorNormal);
    EXPECT_EQ(preview_skin(), "skin0_red");
    // The hero page is first: the hero preview shows, the pets wait behind the pet pages.
    EXPECT_TRUE(shown(h, "player_shop"));
    EXPECT_FALSE(shown(h, "pet_shop"));
    EXPECT_TRUE(h.object("pet_preview_0")->active_self());
    EXPECT_FALSE(h.object("pet_preview_1")->active_self());
}

TEST(Shop, PetsBecomeAvailableWithTheLevelAndStaySo) {
    struct Case {
        int level_general;
        int available;  // pets 1..available read SELECT
    };
    for (const Case& c :
         {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{4, 2}, Case{6, 3}, Case{9, 3}, Case{10, 4}}) {
        SCOPED_TRACE(c.level_general);
        SceneHarness h(register_game_types);
        open_shop(h, {c.level_general, 0});
        for (int i = 1; i < 5; ++i) {
            const bool available = i <= c.available;
            EXPECT_EQ(h.store().get_int("UnlockedPet" + std::to_string(i), 0), available ? 1 : 0);
            EXPECT_EQ(pet_status(h, i) == "SELECT", available) << i << " " << pet_status(h, i);
        }
    }
    // A pet once available is never taken back, even if the stored level goes down.
    SceneHarness h(register_game_types);
    h.store().set_int("UnlockedPet3", 1);
    open_shop(h, {0, 0});
    EXPECT_EQ(pet_status(h, 3), "SELECT");
}

TEST(Shop, BuyingTakesTheExactPriceAndRefusesOneCoinShort) {
    struct Case {
        int coin;
        bool bought;
        int coin_after;
    };
    for (const Case& c : {Case{150, true, 0}, Case{149, false, 149}, Case{1000, true, 850}}) {
        SCOPED_TRACE(c.coin);
        SceneHarness h(register_game_types);
        open_shop(h, {0, c.coin});
        ASSERT_TRUE(press_on(h, "hero_buy_1"));
        EXPECT_EQ(h.store().get_int("coin", -1), c.coin_after);
        EXPECT_EQ(text_of(h, "shop_coins"), std::to_string(c.coin_after));
        EXPECT_EQ(h.store().get_int("UnlockedPlayer1", 0), c.bought ? 1 : 0);
        EXPECT_EQ(h.store().get_int("IndexPlayer", 0), c.bought ? 1 : 0);
        EXPECT_EQ(hero_status(h, 1), c.bought ? "SELECTED" : "buy 150");
        EXPECT_EQ(hero_status(h, 0), c.bought ? "SELECT" : "SELECTED");
        EXPECT_EQ(preview_skin(), c.bought ? "skin1_crimson" : "skin0_red");
    }
}

TEST(Shop, BuyingHeroThreeChoosesItAndTheOldChoiceReadsSelect) {
    SceneHarness h(register_game_types);
    open_shop(h, {0, 500});
    ShopController::instance->PressBuyPlayerByIndex(3);
    EXPECT_EQ(h.store().get_int("UnlockedPlayer3", 0), 1);
    EXPECT_EQ(h.store().get_int("IndexPlayer", 0), 3);
    EXPECT_EQ(h.store().get_int("coin", 0), 50);
    EXPECT_EQ(hero_status(h, 3), "SELECTED");
    EXPECT_EQ(hero_status(h, 0), "SELECT");
    EXPECT_EQ(preview_skin(), "skin3_flame");
    // Owned heroes are chosen by their card.
    ASSERT_TRUE(press_on(h, "hero_card_0"));
    EXPECT_EQ(h.store().get_int("IndexPlayer", -1), 0);
    EXPECT_EQ(hero_status(h, 0), "SELECTED");
    EXPECT_EQ(hero_status(h, 3), "SELECT");
}

TEST(Shop, ChoosingAHeroNotOwnedOnlyPreviewsIt) {
    SceneHarness h(register_game_types);
    open_shop(h, {0, 1000});
    // The card's name row: the rest of the half-shown card lies under the next-page button.
    ASSERT_TRUE(press_on(h, "hero_name_1"));
    EXPECT_EQ(preview_skin(), "skin1_crimson");
    EXPECT_EQ(h.store().get_int("IndexPlayer", 0), 0);
    EXPECT_FALSE(h.store().has_key("IndexPlayer"));
    EXPECT_EQ(hero_status(h, 0), "SELECTED");
    EXPECT_EQ(hero_status(h, 1), "buy 150");
    EXPECT_EQ(h.store().get_int("coin", 0), 1000);
}

TEST(Shop, PetsAreChosenWhenAvailableAndOnlyPreviewedWhenLocked) {
    SceneHarness h(register_game_types);
    open_shop(h, {2, 0});  // level 3: pet 1 available
    ShopController* shop = ShopController::instance.get();
    shop->PressChoosePetByIndex(2);
    EXPECT_TRUE(h.object("pet_preview_2")->active_self());
    EXPECT_FALSE(h.object("pet_preview_0")->active_self());
    EXPECT_FALSE(h.store().has_key("IndexPet"));
    EXPECT_EQ(pet_status(h, 0), "SELECTED");
    shop->PressChoosePetByIndex(1);
    EXPECT_EQ(h.store().get_int("IndexPet", -1), 1);
    EXPECT_EQ(pet_status(h, 1), "SELECTED");
    EXPECT_EQ(pet_status(h, 0), "SELECT");
    EXPECT_EQ(h.get<Image>("pet_card_1")->color, shop->colorSelected);
    EXPECT_EQ(h.get<Image>("pet_card_2")->color, shop->colorNormal);
    // The pet button unlocks for free (no card of the scene is bound to it).
    shop->PressBuyPetByIndex(4);
    EXPECT_EQ(h.store().get_int("UnlockedPet4", 0), 1);
    EXPECT_EQ(h.store().get_int("IndexPet", -1), 4);
    EXPECT_EQ(h.store().get_int("coin", -1), 0);
    EXPECT_EQ(pet_status(h, 4), "SELECTED");
}

TEST(Shop, AStoredIndexWithNoEntryShowsEntryZero) {
    LogLines log;
    SceneHarness h(register_game_types);
    h.store().set_int("IndexPlayer", 7);
    h.store().set_int("IndexPet", -2);
    open_shop(h);
    EXPECT_EQ(hero_status(h, 0), "SELECTED");
    EXPECT_EQ(pet_status(h, 0), "SELECTED");
    EXPECT_EQ(preview_skin(), "skin0_red");
    EXPECT_TRUE(h.object("pet_preview_0")->active_self());
    int said = 0;
    for (const std::string& e : log.errors)
        if (e.find("ShopController: stored Index") != std::string::npos) ++said;
    EXPECT_EQ(said, 2);
    // The stored values are left as they were until the player chooses.
    EXPECT_EQ(h.store().get_int("IndexPlayer", 0), 7);
}

TEST(Shop, APurchaseNeverRunsTwiceOrBelowZero) {
    {  // one world at a time: a harness makes its world current until it ends
        SceneHarness h(register_game_types);
        open_shop(h, {0, 700});
        ShopController* shop = ShopController::instance.get();
        shop->PressBuyPlayerByIndex(1);
        shop->PressBuyPlayerByIndex(1);  // the same hero again in the same frame
        shop->PressBuyPlayerByIndex(2);  // a second purchase in the same frame
        EXPECT_EQ(h.store().get_int("coin", 0), 550);
        EXPECT_EQ(h.store().get_int("UnlockedPlayer2", 0), 0);
        h.step();
        shop->PressBuyPlayerByIndex(1);  // owned by now: nothing is paid
        EXPECT_EQ(h.store().get_int("coin", 0), 550);
        shop->PressBuyPlayerByIndex(2);
        EXPECT_EQ(h.store().get_int("coin", 0), 250);
        EXPECT_EQ(h.store().get_int("UnlockedPlayer2", 0), 1);
        h.step();
        shop->PressBuyPlayerByIndex(4);  // 600 with 250 left
        shop->PressBuyPlayerByIndex(9);
        shop->PressBuyPlayerByIndex(-1);
        EXPECT_EQ(h.store().get_int("coin", 0), 250);
        EXPECT_EQ(h.store().get_int("IndexPlayer", 0), 2);
    }
    // A negative stored balance buys nothing at all.
    SceneHarness g(register_game_types);
    open_shop(g, {0, -30});
    ShopController::instance->PressBuyPlayerByIndex(1);
    ShopController::instance->PressBuyPlayerByIndex(0);
    EXPECT_EQ(g.store().get_int("coin", 0), -30);
}

TEST(Shop, EveryPaidCoinVideoAddsTwenty) {
    SceneHarness h(register_game_types);
    open_shop(h, {0, 5});
    ShopController::instance->RewardAddCoin_VideoAds();
    ShopController::instance->RewardAddCoin_VideoAds();
    EXPECT_EQ(h.store().get_int("coin", 0), 45);
    EXPECT_EQ(text_of(h, "shop_coins"), "45");
}

TEST(Shop, BackLeavesThroughLoadingForTheRace) {
    SceneHarness h(register_game_types);
    open_shop(h);
    LoadingControl::currentTypeLoading = TYPE_LOADING::SHOP;
    ASSERT_TRUE(press_on(h, "btn_back"));
    h.step();
    EXPECT_EQ(LoadingControl::currentTypeLoading, TYPE_LOADING::GAME_PLAY);
    EXPECT_EQ(SceneManager::active_scene_name(), "Loading");
}

TEST(Shop, TheCoinVideoButtonMakesTheShopTheRewardTarget) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_text(R"({"objects": [
        {"id": "ads", "components": [{"type": "GoogleAdsController"}]}]})"))
        << h.last_error();
    h.step();
    open_shop(h, {0, 7});
    GoogleAdsController* ads = GoogleAdsController::instance.get();
    ASSERT_TRUE(ads);
    ads->currentTYPEREWARDVIDEO = TYPEREWARDVIDEO::X3COIN;  // the win panel asked last
    ASSERT_TRUE(press_on(h, "btn_add_coin"));
    EXPECT_EQ(ads->currentTYPEREWARDVIDEO, TYPEREWARDVIDEO::ADDCOIN);
    EXPECT_EQ(h.store().get_int("coin", 0), 7);  // nothing is paid before a video plays out
}
