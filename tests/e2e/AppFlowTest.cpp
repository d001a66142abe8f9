// The whole app played by the autoplay bot, headless: splash, loading, the race screens, and
// what the store keeps across two runs on one data folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <vector>

#include "RunHelpers.h"
#include "platform/store/KeyValueStore.h"

// Game seconds of the long run: enough for a few races, short enough for the test suite.
#define KV_E2E_RACE_SECONDS "120"

using namespace kv;

namespace {
std::vector<nlohmann::json> trace_lines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}
std::vector<std::string> scenes_loaded(const std::vector<nlohmann::json>& t) {
    std::vector<std::string> out;
    for (auto& e : t)
        if (e["event"] == "scene_loaded") out.push_back(e["scene"]);
    return out;
}
const nlohmann::json* first(const std::vector<nlohmann::json>& t, const std::string& event) {
    for (auto& e : t)
        if (e["event"] == event) return &e;
    return nullptr;
}
int stored_int(const std::string& dir, const std::string& key) {
    auto s = KeyValueStore::open(dir + "/progress.db");
    return s ? s.value()->get_int(key, -1) : -2;
}
}  // namespace

TEST(AppFlow, SplashThenLoadingThenTheRaceAndASecondStartIsCounted) {
    const TempDir d_tmp("app-flow");
    const std::string& d = d_tmp.path();
    const std::string data = d + "/data";
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + data + " --autoplay --seed 5 --trace " + d +
                            "/t1.json --seconds 11"),
              0);
    auto t = trace_lines(d + "/t1.json");
    const std::vector<std::string> expected = {"Splash", "Loading", "GamePlay"};
    EXPECT_EQ(scenes_loaded(t), expected);
    const nlohmann::json* start = first(t, "app_start");
    ASSERT_TRUE(start);
    EXPECT_EQ((*start)["CountOpenAds"], 1);
    // The splash waits 6 s and the loading scene 2 s.
    for (auto& e : t)
        if (e["event"] == "scene_loaded" && e["scene"] == "GamePlay") {
            EXPECT_GE(e["time"].get<double>(), 8.0);
        }
    const nlohmann::json* screen = first(t, "start_screen");
    ASSERT_TRUE(screen);
    EXPECT_EQ((*screen)["level"], "LEVEL 1");
    // The bot pressed Play on the start screen.
    ASSERT_TRUE(first(t, "play"));
    EXPECT_GT((*first(t, "play"))["time"].get<double>(), (*screen)["time"].get<double>());
    EXPECT_EQ(stored_int(data, "CountOpenAds"), 1);

    ASSERT_EQ(run_kestrovan("--headless --data-dir " + data + " --autoplay --seed 5 --trace " + d +
                            "/t2.json --seconds 1"),
              0);
    auto t2 = trace_lines(d + "/t2.json");
    start = first(t2, "app_start");
    ASSERT_TRUE(start);
    EXPECT_EQ((*start)["CountOpenAds"], 2);
    EXPECT_EQ(stored_int(data, "CountOpenAds"), 2);
}

// A long autoplayed run: races end in wins or losses, the bot presses Next or Retry, the win
// stores its coins in one write, the race-end ad pacing logs, and the store ends as the trace
// says.
TEST(AppFlow, RacesLoopThroughLoadingAndTheStoreMatchesTheTrace) {
    const TempDir d_tmp("app-races");
    const std::string& d = d_tmp.path();
    const std::string data = d + "/data";
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + data + " --autoplay --seed 3 --trace " + d +
                            "/t.json --seconds " KV_E2E_RACE_SECONDS),
              0);
    auto t = trace_lines(d + "/t.json");
    int results = 0, coin = 0, level = 0, pacing_lines = 0, first_ads = 0;
    std::string last_result;
    for (auto& e : t) {
        const std::string ev = e["event"];
        if (ev == "race_result") {
            ++results;
            last_result = e["result"];
        } else if (ev == "coins_changed") {
            // A win stores its 5 icons of 4 coins in one write; the win panel's video, when the
            // bot watches it, 40.
            const int paid = e["by"] == "video" ? 40 : 20;
            EXPECT_TRUE(e["by"] == "win" || e["by"] == "video") << e.dump();
            EXPECT_EQ(e["paid"], paid);
            EXPECT_EQ(e["coin"].get<int>(), coin + paid);
            coin = e["coin"];
        } else if (ev == "level_changed") {
            EXPECT_EQ(e["level_general"].get<int>(), level + 1);
            level = e["level_general"];
        } else if (ev == "log") {
            const std::string line = e.value("text", "");
            if (line == "Show Full ads") ++first_ads;
            if (line.rfind("Second show ads: ", 0) == 0) ++pacing_lines;
        }
    }
    ASSERT_GE(results, 2) << "the bot should finish at least two races";
    EXPECT_EQ(first_ads, 1);  // once per installation
    // Every race end runs the pacing once its panel wait is over (the last may be cut off).
    EXPECT_GE(first_ads + pacing_lines, results - 1);
    EXPECT_LE(first_ads + pacing_lines, results);
    EXPECT_EQ(stored_int(data, "coin"), coin);
    EXPECT_EQ(stored_int(data, "level_general"), level);
    const auto scenes = scenes_loaded(t);
    // Every race ends through the loading scene.
    int loadings = 0;
    for (auto& s : scenes) loadings += s == "Loading";
    EXPECT_GE(loadings, results);
    // Shown level 3 is the music bonus level.
    EXPECT_EQ(std::find(scenes.begin(), scenes.end(), "LevelBonus") != scenes.end(), level >= 2);

    // A second run goes on from the stored level (after the app-open ad over its splash).
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + data + " --autoplay --seed 4 --trace " + d +
                            "/t2.json --seconds 12"),
              0);
    auto t2 = trace_lines(d + "/t2.json");
    if ((level + 1) % 3 == 0) {
        EXPECT_EQ(scenes_loaded(t2).back(), "LevelBonus");
    } else {
        const nlohmann::json* screen = first(t2, "start_screen");
        ASSERT_TRUE(screen);
        EXPECT_EQ((*screen)["level"], "LEVEL " + std::to_string(level + 1));
    }
    EXPECT_EQ(stored_int(data, "coin"), coin);
}
