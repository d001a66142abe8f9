// The music bonus level played by the autoplay bot in the real executable, headless: the song
// is won, the run's coins reach the store once, the chart follows the spectrum, and the whole app
// loops through the bonus level into the next races.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <sstream>
#include <vector>

#include "RunHelpers.h"
#include "platform/audio/AudioClip.h"
#include "platform/store/KeyValueStore.h"

using namespace kv;

namespace {
std::vector<nlohmann::json> trace_of(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::istringstream in(read_file(path));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(nlohmann::json::parse(line));
    return out;
}
std::vector<nlohmann::json> events(const std::vector<nlohmann::json>& t, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& e : t)
        if (e["event"] == name) out.push_back(e);
    return out;
}
// The events of the first visit to a scene: from its load to the next scene load.
std::vector<nlohmann::json> first_visit(const std::vector<nlohmann::json>& t,
                                        const std::string& scene) {
    std::vector<nlohmann::json> out;
    bool in = false;
    for (auto& e : t) {
        if (e["event"] == "scene_loaded") {
            if (in) break;
            in = e["scene"] == scene;
        }
        if (in) out.push_back(e);
    }
    return out;
}
}  // namespace

TEST(BonusEndToEnd, TheBotWinsTheSongAndTheCoinsArePaidOnce) {
    const TempDir d_tmp("bonus-win");
    const std::string& d = d_tmp.path();
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + d +
                            "/data --scene LevelBonus --level 2 "
                            "--autoplay --seed 1 --trace " +
                            d + "/t.json --seconds 200"),
              0);
    const auto all = trace_of(d + "/t.json");
    const auto t = first_visit(all, "LevelBonus");
    const auto started = events(t, "bonus_started");
    ASSERT_EQ(started.size(), 1u);
    const double length = started[0]["length"];
    EXPECT_GT(length, 30.0);
    const auto results = events(t, "bonus_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["result"], "win");
    EXPECT_GE(results[0]["song_time"].get<double>(), length);
    const int coins = results[0]["coins"];
    EXPECT_GT(coins, 0);
    EXPECT_EQ(coins, 2 * int(events(t, "box_broken").size()));

    // Paid once, into an empty store, and the race levels after it pay on top of that.
    const auto paid = events(t, "bonus_paid");
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0]["coins"], coins);
    EXPECT_EQ(paid[0]["coin"], coins);
    const auto changes = events(t, "coins_changed");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0]["by"], "bonus");
    const auto every_change = events(all, "coins_changed");
    auto store = KeyValueStore::open(d + "/data/progress.db");
    ASSERT_TRUE(store);
    EXPECT_EQ(store.value()->get_int("coin", -1), every_change.back()["coin"].get<int>());
    EXPECT_GE(store.value()->get_int("level_general", -1), 3);

    // After the first stretch of four, every note stands 0.7 to 3.0 past the one before.
    const auto notes = events(t, "note_placed");
    ASSERT_GT(notes.size(), 20u);
    for (size_t i = 5; i < notes.size(); ++i) {
        const double gap = notes[i]["z"].get<double>() - notes[i - 1]["z"].get<double>();
        EXPECT_GE(gap, 0.7 - 1e-3) << "note " << i;
        EXPECT_LE(gap, 3.0 + 1e-3) << "note " << i;
    }
    // Obstacles stand only level with a note, never in its lane.
    for (auto& o : events(t, "obstacle_placed")) {
        bool level_with_note = false;
        for (auto& n : notes)
            if (n["z"] == o["z"]) {
                level_with_note = true;
                EXPECT_NE(n["lane"], o["lane"]);
            }
        EXPECT_TRUE(level_with_note);
    }
}

TEST(BonusEndToEnd, TheWholeAppLoopsThroughTheBonusLevelIntoTheNextRaces) {
    const TempDir d_tmp("bonus-loop");
    const std::string& d = d_tmp.path();
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + d + "/data --autoplay --seed 1 --trace " +
                            d + "/t.json --seconds 600"),
              0);
    const auto t = trace_of(d + "/t.json");
    std::vector<std::string> scenes;
    for (auto& e : events(t, "scene_loaded")) scenes.push_back(e["scene"]);
    int bonus_levels = 0;
    for (size_t i = 0; i < scenes.size(); ++i) {
        if (scenes[i] != "LevelBonus") continue;
        ++bonus_levels;
        if (i + 2 < scenes.size()) {
            EXPECT_EQ(scenes[i + 1], "Loading");
            EXPECT_EQ(scenes[i + 2], "GamePlay");
        }
    }
    EXPECT_GE(bonus_levels, 2);
    // Each bonus level was played to a result that paid, then left by Next.
    EXPECT_GE(events(t, "bonus_paid").size(), 2u);
    std::vector<int> levels_left_from_bonus;
    for (size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i]["event"] == "bonus_paid")
            for (size_t j = i + 1; j < t.size(); ++j)
                if (t[j]["event"] == "level_changed") {
                    levels_left_from_bonus.push_back(t[j]["level_general"]);
                    break;
                }
    ASSERT_GE(levels_left_from_bonus.size(), 2u);
    EXPECT_EQ(levels_left_from_bonus[0], 3);
    EXPECT_EQ(levels_left_from_bonus[1], 6);
}

TEST(BonusEndToEnd, ASongOfThePlayersOwnSetsTheLevelsLength) {
    const TempDir d_tmp("bonus-own-song");
    const std::string& d = d_tmp.path();
    // Twenty seconds of a low hum with a beat: bin 0 hears it, so the track is laid to it.
    const int rate = 44100;
    std::vector<float> s(size_t(20 * rate));
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = double(i) / rate;
        const double beat = std::fmod(t, 0.5) < 0.25 ? 1.0 : 0.4;
        s[i] = float(0.3 * beat * std::sin(2.0 * 3.14159265358979 * 30.0 * t));
    }
    ASSERT_TRUE(AudioClip::from_samples(std::move(s), 1, rate, "mine")->save(d + "/my_song.wav"));
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + d +
                            "/data --scene LevelBonus --level 2 "
                            "--autoplay --seed 1 --song " +
                            d + "/my_song.wav --trace " + d + "/t.json --seconds 40"),
              0);
    const auto t = first_visit(trace_of(d + "/t.json"), "LevelBonus");
    const auto started = events(t, "bonus_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["song"], "my_song.wav");
    EXPECT_NEAR(started[0]["length"].get<double>(), 20.0, 0.01);
    const auto results = events(t, "bonus_result");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]["result"], "win");
    EXPECT_NEAR(results[0]["song_time"].get<double>(), 20.0, 0.05);
    EXPECT_GT(events(t, "note_placed").size(), 4u);
}
