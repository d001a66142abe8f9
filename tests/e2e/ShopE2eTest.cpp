// The shop played by the autoplay bot in the real app: a player whose coins reach the first
// hero's price leaves the start screen for the shop, buys and chooses that hero, chooses a pet,
// pages the shop by drag and by flick, asks for the coin video, goes back, and the next race's
// hero wears the bought skin.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <vector>

#include "RunHelpers.h"
#include "platform/store/KeyValueStore.h"

using namespace kv;

namespace {
std::vector<nlohmann::json> shop_trace(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}
int stored(const std::string& dir, const std::string& key) {
    auto s = KeyValueStore::open(dir + "/progress.db");
    return s ? s.value()->get_int(key, -1) : -2;
}
}  // namespace

TEST(ShopE2e, CoinsForTheNextHeroTakeTheBotToTheShopAndTheNextRaceWearsIt) {
    struct Case {
        int level;  // shown level 1 offers only the first pet; from level 3 on, the second too
        int pet;  // the pet the bot chooses
        int hero;  // the hero bought: the first, or the second when the first is owned
        const char* skin;
    };
    for (const Case& c : {Case{0, 0, 1, "skin1_crimson"}, Case{3, 1, 1, "skin1_crimson"},
                          Case{0, 0, 2, "skin2_coral"}}) {
        SCOPED_TRACE(c.skin + std::string(" level ") + std::to_string(c.level));
        const int price = 150 * c.hero;
        const TempDir d_tmp("shop" + std::to_string(c.level) + std::to_string(c.hero));
        const std::string& d = d_tmp.path();
        const std::string data = d + "/data";
        std::filesystem::create_directories(data);
        {
            // A player who has played before and saved the hero's price.
            auto s = KeyValueStore::open(data + "/progress.db");
            ASSERT_TRUE(s);
            s.value()->set_int("firsttime_genaral", 0);
            s.value()->set_int("level_general", c.level);
            s.value()->set_int("coin", price);
            if (c.hero == 2) s.value()->set_int("UnlockedPlayer1", 1);
        }
        ASSERT_EQ(run_kestrovan("--headless --data-dir " + data + " --autoplay --seed 3 --trace " +
                                d + "/t.json --seconds 80"),
                  0);
        bool in_shop = false, bought = false, chose_hero = false, chose_pet = false, back = false;
        int coin = price, pet_after = -1;
        std::string worn_after;
        std::vector<int> pages_seen;
        for (const auto& e : shop_trace(d + "/t.json")) {
            const std::string ev = e["event"];
            if (ev == "scene_loaded") {
                if (e["scene"] == "Shop") in_shop = true;
                if (e["scene"] == "GamePlay" && bought) back = true;
            } else if (ev == "shop_purchase") {
                EXPECT_TRUE(in_shop);
                EXPECT_EQ(e["hero"], c.hero);
                EXPECT_EQ(e["price"], price);
                EXPECT_EQ(e["coin"], 0);
                bought = true;
            } else if (ev == "shop_choice") {
                if (e["kind"] == "hero") {
                    EXPECT_EQ(e["index"], c.hero);
                    chose_hero = bought;
                } else {
                    EXPECT_EQ(e["index"], c.pet);
                    chose_pet = true;
                }
            } else if (ev == "page_changed" && e["pager"] == "pager_full") {
                pages_seen.push_back(e["page"]);
            } else if (ev == "coins_changed") {
                coin = e["coin"];
            } else if (ev == "hero_dressed" && back && worn_after.empty()) {
                worn_after = e["skin"];
                pet_after = e["pet"];
            }
        }
        ASSERT_TRUE(bought) << "the bot did not buy hero " << c.hero;
        EXPECT_TRUE(chose_hero);
        EXPECT_TRUE(chose_pet);
        // A drag to the pets, a flick on to the last page and one back, then the previous button.
        EXPECT_EQ(pages_seen, (std::vector<int>{1, 2, 1, 0}));
        ASSERT_TRUE(back) << "the bot did not go back to the race";
        EXPECT_EQ(worn_after, c.skin);
        EXPECT_EQ(pet_after, c.pet);
        EXPECT_EQ(stored(data, "UnlockedPlayer" + std::to_string(c.hero)), 1);
        EXPECT_EQ(stored(data, "IndexPlayer"), c.hero);
        EXPECT_EQ(stored(data, "IndexPet"), c.pet);
        EXPECT_EQ(stored(data, "coin"), coin);
    }
}

// From a fresh install the races and bonus levels pay for the first hero well within the run.
TEST(ShopE2e, AFreshInstallEarnsTheFirstHeroAndTheNextRaceWearsIt) {
    const TempDir d_tmp("shop-fresh");
    const std::string& d = d_tmp.path();
    const std::string data = d + "/data";
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + data +
                            " --autoplay --seed 3 --seconds 600 "
                            "--trace " +
                            d + "/t.json"),
              0);
    int races = 0, purchases = 0, coin = 0;
    bool bought = false, chose = false, video_paid = false;
    std::string worn_after;
    for (const auto& e : shop_trace(d + "/t.json")) {
        const std::string ev = e["event"];
        if (ev == "race_result" && !bought) {
            ++races;
        } else if (ev == "shop_purchase") {
            ++purchases;
            EXPECT_EQ(e["hero"], 1);
            EXPECT_EQ(e["price"], 150);
            bought = true;
        } else if (ev == "shop_choice" && e["kind"] == "hero") {
            EXPECT_EQ(e["index"], 1);
            chose = bought;
        } else if (ev == "coins_changed") {
            coin = e["coin"];
            // The shop's coin video, played to its end, pays the shop.
            if (e["by"] == "shop_video") video_paid = e["paid"] == 20 && bought;
        } else if (ev == "hero_dressed" && bought && worn_after.empty()) {
            worn_after = e["skin"];
        }
    }
    EXPECT_GE(races, 2) << "races were played before the shop";
    EXPECT_EQ(purchases, 1);
    EXPECT_TRUE(chose);
    EXPECT_TRUE(video_paid);
    EXPECT_EQ(worn_after, "skin1_crimson");
    EXPECT_EQ(stored(data, "UnlockedPlayer1"), 1);
    EXPECT_EQ(stored(data, "IndexPlayer"), 1);
    EXPECT_EQ(stored(data, "coin"), coin);
}
