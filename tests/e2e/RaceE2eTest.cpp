// The autoplayed hero races whole levels of the real race scene to the podium.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "RunHelpers.h"

namespace {
struct RaceRun {
    std::string trace;
    std::vector<nlohmann::json> events;
    int count(const std::string& event, const std::string& key, const std::string& value) const {
        int n = 0;
        for (const auto& e : events)
            if (e.value("event", "") == event && e.contains(key) && e[key] == value) ++n;
        return n;
    }
    int log_lines(const std::string& text) const { return count("log", "text", text); }
};

// One race from the start screen to the podium. The run goes on into the next level, so only
// the events up to the first race's end ("you wiiiin") are kept.
RaceRun race(int level, int seed, int seconds = 60) {
    const TempDir dir_tmp("race" + std::to_string(level) + "_" + std::to_string(seed));
    const std::string& dir = dir_tmp.path();
    const std::string trace = dir + "/t.jsonl";
    EXPECT_EQ(
        run_kestrovan("--headless --data-dir '" + dir + "' --scene GamePlay --level " +
                      std::to_string(level) + " --seed " + std::to_string(seed) +
                      " --autoplay --trace '" + trace + "' --seconds " + std::to_string(seconds)),
        0);
    RaceRun r;
    r.trace = read_file(trace);
    std::istringstream in(r.trace);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        r.events.push_back(nlohmann::json::parse(line));
        if (r.events.back().value("text", "") == "you wiiiin") break;
    }
    return r;
}
}  // namespace

TEST(RaceEndToEnd, TheHeroCrossesEveryStageKindOfTwoLevelsToThePodium) {
    struct Case {
        int level;
        int ddd;  // one per stage entered from a stage that is not stilts
        int to_podium;  // the pushing path says it; the LeoDu and Roof crossings do not
    };
    // Level 9: swim, fly, ball. Level 13: skates, roof, stilts.
    for (const Case& c : {Case{9, 2, 1}, Case{13, 1, 1}}) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const RaceRun r = race(c.level, 1);
        int stages = 0;
        for (const auto& e : r.events)
            if (e.value("event", "") == "stage_done" && e.value("racer", "") == "red") ++stages;
        EXPECT_EQ(stages, 3);
        EXPECT_EQ(r.log_lines("ddd"), c.ddd);
        EXPECT_EQ(r.log_lines("to podium"), c.to_podium);
        EXPECT_EQ(r.log_lines("you wiiiin"), 1);
        EXPECT_EQ(r.count("race_finished", "winner", "red"), 1);
    }
}
