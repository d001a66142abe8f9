// The whole app played by the autoplay bot, headless: splash, loading, the race screens, and
// what the store keeps across two runs on one data folder.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <vector>

#include "RunHelpers.h"
#include "platform/store/KeyValueStore.h"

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
    const std::string d = fresh_dir("app-flow");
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
        if (e["event"] == "scene_loaded" && e["scene"] == "GamePlay")
            EXPECT_GE(e["time"].get<double>(), 8.0);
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
