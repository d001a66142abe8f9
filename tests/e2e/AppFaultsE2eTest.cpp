// The real app as a player meets it: it makes sound, every launch races differently (and says
// how to replay it), one time format in the trace, a broken scene file keeps the player where
// they are, and the terminal shows no debug chatter.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "RunHelpers.h"

namespace {
// Runs the game with its standard error kept in `err_file`; returns the exit status.
int run_keeping_stderr(const std::string& args, const std::string& err_file,
                       const std::string& env = "") {
    const std::string cmd = "cd '" + std::string(KV_SOURCE_DIR) + "' && " + env + " '" +
                            kestrovan_exe() + "' " + args + " >/dev/null 2>'" + err_file + "'";
    const int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

long long seed_of(const std::vector<nlohmann::json>& events) {
    for (const auto& e : events)
        if (e.value("event", "") == "seed") return e.value("seed", -1LL);
    return -1;
}
}  // namespace

TEST(AppFaults, ARacePlaysTheRisingCollectChainAndEveryLineHasOneTimeFormat) {
    const TempDir dir_tmp("sound");
    const std::string& dir = dir_tmp.path();
    ASSERT_EQ(run_kestrovan("--headless --data-dir '" + dir + "' --scene GamePlay --seed 1 "
                            "--autoplay --trace '" + dir + "/t.jsonl' --seconds 30"),
              0);
    const std::string text = read_file(dir + "/t.jsonl");
    const auto events = trace_events(text);
    std::vector<double> pitches;
    for (const auto& e : events) {
        // The trace's own rounded time: never a raw float of many digits.
        const double t = e["time"].get<double>();
        EXPECT_NEAR(t * 1000.0, std::round(t * 1000.0), 1e-6) << e.dump();
        if (e.value("event", "") == "sound" && e.value("name", "") == "collect_cube")
            pitches.push_back(e["pitch"].get<double>());
    }
    ASSERT_GE(pitches.size(), 3u) << "the race made no collect sound";
    EXPECT_DOUBLE_EQ(pitches[0], 1.0);
    // A chain rises a hundredth per pick-up and starts over at 1.
    bool rose = false;
    for (size_t i = 1; i < pitches.size(); ++i) {
        const bool next = std::abs(pitches[i] - pitches[i - 1] - 0.01) < 1e-6;
        EXPECT_TRUE(next || pitches[i] == 1.0) << i << ": " << pitches[i - 1] << " -> " << pitches[i];
        rose = rose || next;
    }
    EXPECT_TRUE(rose);
    EXPECT_EQ(text.find("25.0399"), std::string::npos);
}

TEST(AppFaults, WithNoSeedEachLaunchDiffersAndItsSeedReplaysIt) {
    const TempDir dir_tmp("seed");
    const std::string& dir = dir_tmp.path();
    const std::string common = "--headless --scene GamePlay --level 4 --autoplay --seconds 12 ";
    ASSERT_EQ(run_kestrovan(common + "--data-dir '" + dir + "/a' --trace '" + dir + "/a.jsonl'"), 0);
    ASSERT_EQ(run_kestrovan(common + "--data-dir '" + dir + "/b' --trace '" + dir + "/b.jsonl'"), 0);
    const std::string a = read_file(dir + "/a.jsonl");
    const long long seed_a = seed_of(trace_events(a));
    const long long seed_b = seed_of(trace_events(read_file(dir + "/b.jsonl")));
    ASSERT_GE(seed_a, 0) << "no seed line in the trace";
    EXPECT_NE(seed_a, seed_b) << "two launches drew the same seed";
    EXPECT_NE(seed_a, 1);
    // The log names the seed too, and replaying it gives the same race.
    EXPECT_NE(read_file(dir + "/a/kestrovan.log").find("seed " + std::to_string(seed_a)),
              std::string::npos);
    ASSERT_EQ(run_kestrovan(common + "--data-dir '" + dir + "/c' --seed " +
                            std::to_string(seed_a) + " --trace '" + dir + "/c.jsonl'"),
              0);
    EXPECT_EQ(read_file(dir + "/c.jsonl"), a);
}

TEST(AppFaults, TheTerminalShowsNoDebugLinesUnlessVerbose) {
    const TempDir dir_tmp("quiet");
    const std::string& dir = dir_tmp.path();
    const std::string args = "--headless --scene GamePlay --seed 1 --autoplay --seconds 20 ";
    ASSERT_EQ(run_keeping_stderr(args + "--data-dir '" + dir + "/q'", dir + "/q.err"), 0);
    const std::string quiet = read_file(dir + "/q.err");
    const std::string log = read_file(dir + "/q/kestrovan.log");
    for (const char* line : {"first_destination", "ddd"}) {
        EXPECT_EQ(quiet.find(line), std::string::npos) << line << " on the terminal:\n" << quiet;
        EXPECT_NE(log.find(line), std::string::npos) << line << " missing from the log file";
    }
    ASSERT_EQ(run_keeping_stderr(args + "--verbose --data-dir '" + dir + "/v'", dir + "/v.err"), 0);
    const std::string loud = read_file(dir + "/v.err");
    EXPECT_NE(loud.find("first_destination"), std::string::npos) << loud;
    EXPECT_NE(loud.find("ddd"), std::string::npos) << loud;
}

// A broken race scene, reached from the splash and the loading screen as a player would: the loading screen
// stays, one error line says why, and no "scene_loaded" claims the race is in.
TEST(AppFaults, ABrokenRaceSceneKeepsTheLoadingScreenWithOneErrorAndNoLoadedEvent) {
    namespace fs = std::filesystem;
    const TempDir dir_tmp("broken-scene");
    const std::string& dir = dir_tmp.path();
    const fs::path assets = fs::path(dir) / "assets";
    fs::create_directories(assets / "scenes");
    for (const auto& entry : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "assets"))
        if (entry.path().filename() != "scenes")
            fs::create_directory_symlink(entry.path(), assets / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(fs::path(KV_SOURCE_DIR) / "assets/scenes"))
        fs::copy_file(entry.path(), assets / "scenes" / entry.path().filename());
    std::string race = read_file((assets / "scenes/GamePlay.json").string());
    race.replace(race.find("\"type\": \"GameManager\""), 21, "\"type\": \"GameManagr\"");
    std::ofstream(assets / "scenes/GamePlay.json", std::ios::trunc) << race;

    ASSERT_EQ(run_keeping_stderr("--headless --data-dir '" + dir + "/data' --scene Splash "
                                 "--seed 1 --seconds 10 --trace '" + dir + "/t.jsonl'",
                                 dir + "/err.txt", "KESTROVAN_ASSETS='" + assets.string() + "'"),
              0);
    const auto events = trace_events(read_file(dir + "/t.jsonl"));
    std::vector<std::string> loaded;
    int errors = 0;
    for (const auto& e : events) {
        if (e.value("event", "") == "scene_loaded") loaded.push_back(e.value("scene", ""));
        if (e.value("event", "") == "log" && e.value("level", "") == "error") {
            ++errors;
            const std::string text = e.value("text", "");
            EXPECT_NE(text.find("GamePlay"), std::string::npos) << text;
            EXPECT_NE(text.find("unknown component type 'GameManagr'"), std::string::npos) << text;
        }
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"Splash", "Loading"}));
    EXPECT_EQ(errors, 1);
    EXPECT_NE(read_file(dir + "/err.txt").find("GameManagr"), std::string::npos);
}
