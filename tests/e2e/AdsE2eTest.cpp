// Ads in the real app, played by the autoplay bot: the first start shows no app-open ad, the
// races show the banner and the race-end interstitial, the bot watches the videos it presses to
// their end (the win panel's 40 coins, the boost, the shop's 20), closes every full-screen ad
// with its close button, and a second start shows the app-open ad over the splash.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "RunHelpers.h"
#include "platform/store/KeyValueStore.h"

using namespace kv;

namespace {
std::vector<nlohmann::json> ad_trace(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}

int log_count(const std::vector<nlohmann::json>& t, const std::string& text) {
    int n = 0;
    for (const auto& e : t) n += e["event"] == "log" && e.value("text", "") == text;
    return n;
}
}  // namespace

TEST(AdsE2e, FormatsShownRewardsPaidAndTheAppOpenAdFromTheSecondStart) {
    const std::string d = fresh_dir("ads");
    const std::string data = d + "/data";
    std::filesystem::create_directories(data);
    {
        // A player who has played before, with coins for the first hero: the bot visits the
        // shop (and its coin video) before the first race.
        auto s = KeyValueStore::open(data + "/progress.db");
        ASSERT_TRUE(s);
        s.value()->set_int("firsttime_genaral", 0);
        s.value()->set_int("level_general", 0);
        s.value()->set_int("coin", 150);
    }
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + data + " --autoplay --seed 3 --trace " + d +
                            "/t1.json --seconds 420"),
              0);
    const auto t = ad_trace(d + "/t1.json");
    std::set<std::string> shown;
    std::map<std::string, int> paid;
    int full_screen_shown = 0, closed = 0, early = 0;
    bool in_race = false, banner_in_race = false;
    for (const auto& e : t) {
        const std::string ev = e["event"];
        if (ev == "scene_loaded") in_race = e["scene"] == "GamePlay";
        if (ev == "ad_shown") {
            shown.insert(e["format"].get<std::string>());
            if (e["format"] == "banner") {
                banner_in_race = banner_in_race || in_race;
            } else {
                ++full_screen_shown;
            }
        }
        if (ev == "ad_closed") {
            ++closed;
            if (e["format"] == "rewarded" && !e["watched"].get<bool>()) ++early;
        }
        if (ev == "ad_reward_paid") ++paid[e["target"].get<std::string>()];
        if (ev == "coins_changed" && e["by"] == "video") {
            EXPECT_EQ(e["paid"], 40);
        }
    }
    // The first start never shows the app-open ad.
    EXPECT_EQ(shown.count("app_open"), 0u);
    EXPECT_EQ(log_count(t, "AppOpenAd presented."), 0);
    EXPECT_TRUE(shown.count("banner") && banner_in_race);
    EXPECT_TRUE(shown.count("interstitial"));
    EXPECT_TRUE(shown.count("rewarded"));
    // Every full-screen ad but perhaps the last was closed, each video watched to its end.
    EXPECT_GE(closed, full_screen_shown - 1);
    EXPECT_EQ(early, 0);
    EXPECT_GE(paid["X3COIN"], 1) << "no +40 video paid";
    EXPECT_GE(paid["SPEEDUP"], 1) << "no boost video paid";
    EXPECT_GE(paid["ADDCOIN"], 1) << "no shop video paid";

    // The second start shows the app-open ad over the splash, once.
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + data + " --autoplay --seed 4 --trace " + d +
                            "/t2.json --seconds 12"),
              0);
    const auto t2 = ad_trace(d + "/t2.json");
    EXPECT_EQ(log_count(t2, "AppOpenAd presented."), 1);
    bool app_open_over_splash = false, closed_app_open = false;
    std::string scene;
    for (const auto& e : t2) {
        if (e["event"] == "scene_loaded") scene = e["scene"];
        if (e["event"] == "ad_shown" && e["format"] == "app_open") app_open_over_splash = scene == "Splash";
        if (e["event"] == "ad_closed" && e["format"] == "app_open") closed_app_open = true;
    }
    EXPECT_TRUE(app_open_over_splash);
    EXPECT_TRUE(closed_app_open);
}
