// The swing levels played by the whole app: from the splash, through the loading scene, into
// the swing level's race; the autoplayed hero crosses the gap on the web and wins.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "RunHelpers.h"

namespace {
std::vector<nlohmann::json> run_level(int level, int seed) {
    const TempDir dir_tmp("swing" + std::to_string(level) + "_" + std::to_string(seed));
    const std::string& dir = dir_tmp.path();
    const std::string trace = dir + "/t.jsonl";
    EXPECT_EQ(run_kestrovan("--headless --data-dir '" + dir + "' --level " + std::to_string(level) +
                            " --seed " + std::to_string(seed) + " --autoplay --trace '" + trace +
                            "' --seconds 75"),
              0);
    std::vector<nlohmann::json> events;
    std::istringstream in(read_file(trace));
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        events.push_back(nlohmann::json::parse(line));
        if (events.back().value("text", "") == "you wiiiin") break;
    }
    return events;
}

// The index of the first event of this name (and who), or -1.
int first_index(const std::vector<nlohmann::json>& events, const std::string& name,
                const std::string& who = "") {
    for (size_t i = 0; i < events.size(); ++i)
        if (events[i].value("event", "") == name &&
            (who.empty() || events[i].value("who", "") == who))
            return int(i);
    return -1;
}
}  // namespace

TEST(SwingEndToEnd, TheHeroCrossesTheGapOnTheWebAndWinsEverySwingLevel) {
    for (int level : {4, 10}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const auto events = run_level(level, 2);
        const int loaded = first_index(events, "scene_loaded");
        int swing_scene = -1;
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].value("scene", "") == "GamePlaySwing") swing_scene = int(i);
        ASSERT_GE(loaded, 0);
        ASSERT_GE(swing_scene, 0);

        const int started = first_index(events, "swing_started", "hero");
        const int released = first_index(events, "swing_released", "hero");
        const int landed = first_index(events, "swing_landed", "hero");
        ASSERT_GT(started, swing_scene);
        ASSERT_GT(released, started);
        ASSERT_GT(landed, released);
        EXPECT_EQ(first_index(events, "swing_fell", "hero"), -1);
        // Let go through the RELEASE button near the far turn, over the gap.
        EXPECT_EQ(events[size_t(released)]["by"], "cancel");
        EXPECT_LT(events[size_t(released)]["angle"].get<double>(), -50.0);
        // Off the ledge (it ends at z = -12), down on the far side (from z = -4).
        EXPECT_GT(events[size_t(started)]["at"][2].get<double>(), -12.5);
        EXPECT_GT(events[size_t(landed)]["at"][2].get<double>(), -4.0);

        // The rival swings beside the hero and lets go by itself.
        EXPECT_GT(first_index(events, "swing_started", "enemy"), started);
        EXPECT_GT(first_index(events, "swing_released", "enemy"),
                  first_index(events, "swing_started", "enemy"));
        EXPECT_GE(first_index(events, "swing_landed", "enemy"), 0);

        int won = -1;
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i].value("event", "") == "race_finished" && events[i]["winner"] == "red")
                won = int(i);
        EXPECT_GT(won, landed);
        EXPECT_EQ(events.back().value("text", ""), "you wiiiin");
    }
}

TEST(SwingEndToEnd, LettingGoWithANearTheBottomFallsIntoTheGapAndTriesTheSameLevelAgain) {
    // Play, the stick forward off the ledge, and A pressed 0.4 s after the swing starts (which
    // the same seed and script start at 4.9 s).
    const TempDir dir_tmp("swing_fall");
    const std::string& dir = dir_tmp.path();
    {
        std::ofstream script(dir + "/early.json");
        script << R"({"events": [
            {"t": 1.0, "pointer": [270, 750], "held": true},
            {"t": 1.1, "pointer": [270, 750], "held": false},
            {"t": 1.2, "stick": [0, 1]},
            {"t": 5.3, "key": "a"}]})";
    }
    const std::string trace = dir + "/t.jsonl";
    ASSERT_EQ(run_kestrovan("--headless --data-dir '" + dir +
                            "' --scene GamePlaySwing --level 4 --seed 1 --input '" + dir +
                            "/early.json' --trace '" + trace + "' --seconds 10"),
              0);
    std::vector<nlohmann::json> events;
    std::istringstream in(read_file(trace));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) events.push_back(nlohmann::json::parse(line));

    const int released = first_index(events, "swing_released", "hero");
    ASSERT_GE(released, 0);
    EXPECT_EQ(events[size_t(released)]["by"], "A");
    const int fell = first_index(events, "swing_fell", "hero");
    ASSERT_GT(fell, released);
    EXPECT_EQ(first_index(events, "swing_landed", "hero"), -1);
    // Through the loading scene back into the same swing level; nothing stored changed.
    std::vector<std::string> after;
    for (size_t i = size_t(fell); i < events.size(); ++i) {
        if (events[i].value("event", "") == "scene_loaded") after.push_back(events[i]["scene"]);
        if (events[i].value("event", "") == "start_screen") after.push_back(events[i]["level"]);
        EXPECT_NE(events[i].value("event", ""), "level_changed");
    }
    EXPECT_EQ(after, (std::vector<std::string>{"Loading", "GamePlaySwing", "LEVEL 5"}));
}

TEST(SwingEndToEnd, OneWholeAppRunFromLevelFiveCrossesBothSwingLevels) {
    // Level 5 (swing), the bonus level, 7, 8, the bonus level, 10, then 11 (swing).
    const TempDir dir_tmp("swing_run");
    const std::string& dir = dir_tmp.path();
    const std::string trace = dir + "/t.jsonl";
    ASSERT_EQ(run_kestrovan("--headless --data-dir '" + dir + "' --level 4 --seed 3 --autoplay" +
                            " --trace '" + trace + "' --seconds 450"),
              0);
    std::istringstream in(read_file(trace));
    int swing_scenes = 0, crossed = 0;
    bool in_swing = false, landed = false;
    std::vector<int> won;
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const auto e = nlohmann::json::parse(line);
        const std::string ev = e.value("event", "");
        if (ev == "scene_loaded") {
            if (in_swing) crossed += landed;
            in_swing = e["scene"] == "GamePlaySwing";
            swing_scenes += in_swing;
            landed = false;
        }
        if (in_swing && ev == "swing_landed" && e["who"] == "hero") landed = true;
        if (in_swing && ev == "race_result" && e["result"] == "win") won.push_back(e["level"]);
    }
    if (in_swing) crossed += landed;
    EXPECT_EQ(swing_scenes, 2);
    EXPECT_EQ(crossed, 2);
    EXPECT_EQ(won, (std::vector<int>{5, 11}));
}
