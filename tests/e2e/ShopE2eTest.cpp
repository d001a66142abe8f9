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

namespace {
std::vector<nlohmann::json> trace_of(const std::string& path) {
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

TEST(ShopE2e, CoinsForTheFirstHeroTakeTheBotToTheShopAndTheNextRaceWearsIt) {
    // Shown level 1 offers only the first pet; from level 3 on the bot takes the second.
    for (auto [level, pet] : {std::pair{0, 0}, {3, 1}}) {
        SCOPED_TRACE(level);
        const TempDir d_tmp("shop" + std::to_string(level));
        const std::string& d = d_tmp.path();
        const std::string data = d + "/data";
        std::filesystem::create_directories(data);
        {
            // A player who has played before and saved 150 coins.
            auto s = KeyValueStore::open(data + "/progress.db");
            ASSERT_TRUE(s);
            s.value()->set_int("firsttime_genaral", 0);
            s.value()->set_int("level_general", level);
            s.value()->set_int("coin", 150);
        }
        ASSERT_EQ(run_kestrovan("--headless --data-dir " + data + " --autoplay --seed 3 --trace " +
                                d + "/t.json --seconds 75"),
                  0);
        const auto t = trace_of(d + "/t.json");
        bool in_shop = false, bought = false, chose_hero = false, chose_pet = false, back = false;
        int pages = 0, coin = 150;
        std::string worn_after;
        int pet_after = -1;
        std::vector<int> pages_seen;
        for (const auto& e : t) {
            const std::string ev = e["event"];
            if (ev == "scene_loaded") {
                if (e["scene"] == "Shop") in_shop = true;
                if (e["scene"] == "GamePlay" && bought) back = true;
            } else if (ev == "shop_purchase") {
                EXPECT_TRUE(in_shop);
                EXPECT_EQ(e["hero"], 1);
                EXPECT_EQ(e["price"], 150);
                EXPECT_EQ(e["coin"], 0);
                bought = true;
            } else if (ev == "shop_choice") {
                if (e["kind"] == "hero") {
                    EXPECT_EQ(e["index"], 1);
                    chose_hero = bought;
                } else {
                    EXPECT_EQ(e["index"], pet);
                    chose_pet = true;
                }
            } else if (ev == "page_changed" && e["pager"] == "pager_full") {
                ++pages;
                pages_seen.push_back(e["page"]);
            } else if (ev == "coins_changed") {
                coin = e["coin"];
            } else if (ev == "hero_dressed" && back && worn_after.empty()) {
                worn_after = e["skin"];
                pet_after = e["pet"];
            }
        }
        ASSERT_TRUE(bought) << "the bot did not buy hero 1";
        EXPECT_TRUE(chose_hero);
        EXPECT_TRUE(chose_pet);
        // A drag to the pets, a flick on to the last page and back, then the previous button.
        EXPECT_EQ(pages_seen, (std::vector<int>{1, 2, 1, 0}));
        ASSERT_TRUE(back) << "the bot did not go back to the race";
        EXPECT_EQ(worn_after, "skin1_crimson");
        EXPECT_EQ(pet_after, pet);
        EXPECT_EQ(stored(data, "IndexPet"), pet);
        EXPECT_EQ(stored(data, "UnlockedPlayer1"), 1);
        EXPECT_EQ(stored(data, "IndexPlayer"), 1);
        EXPECT_EQ(stored(data, "coin"), coin);
    }
}
