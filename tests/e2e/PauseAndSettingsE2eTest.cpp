// Pausing, the player's settings and leaving, on the real app: the pause button stops game time
// until it is pressed again, the sound switch lasts to the next start (a first run writes no new
// key), and closing the window mid-race saves nothing new and loses nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "RunHelpers.h"
#include "platform/store/KeyValueStore.h"

using namespace kv;

namespace {
// Screen pixels of the race screen at 540 x 960.
constexpr int kPlay[2] = {270, 750};
constexpr int kPause[2] = {62, 50};
constexpr int kSound[2] = {270, 475};

// A tap (press, then release two frames later) at a frame.
void tap(nlohmann::json& events, long frame, const int at[2]) {
    events.push_back({{"frame", frame}, {"pointer", {at[0], at[1]}}, {"held", true}});
    events.push_back({{"frame", frame + 2}, {"pointer", {at[0], at[1]}}, {"held", false}});
}

std::string write_script(const std::string& dir, const nlohmann::json& events) {
    const std::string path = dir + "/input.json";
    std::ofstream(path) << nlohmann::json{{"events", events}}.dump();
    return path;
}

std::map<std::string, std::string> store_dump(const std::string& data_dir) {
    std::map<std::string, std::string> out;
    auto store = KeyValueStore::open(data_dir + "/progress.db");
    if (!store) return out;
    for (const std::string& k : store.value()->keys())
        out[k] = store.value()->get_string(k, "") + "|" + std::to_string(store.value()->get_int(k, -7));
    return out;
}
}  // namespace

TEST(PauseE2e, ThePauseButtonStopsGameTimeUntilItIsPressedAgain) {
    const TempDir dir_tmp("pause");
    const std::string& dir = dir_tmp.path();
    nlohmann::json events = nlohmann::json::array();
    tap(events, 30, kPlay);
    tap(events, 900, kPause);  // mid-race
    tap(events, 1200, kPause);
    tap(events, 1440, kPause);  // a last pause shows how far the clock ran after the resume
    const std::string script = write_script(dir, events);
    ASSERT_EQ(run_kestrovan("--headless --data-dir '" + dir + "/data' --scene GamePlay --seed 3 "
                            "--input '" + script + "' --trace '" + dir + "/t.jsonl' --frames 1500"),
              0);
    const auto ev = trace_events(read_file(dir + "/t.jsonl"));
    std::vector<size_t> pauses;
    for (size_t i = 0; i < ev.size(); ++i)
        if (ev[i].value("event", "") == "pause") pauses.push_back(i);
    ASSERT_EQ(pauses.size(), 3u) << "pause, resume, pause";
    const auto& on = ev[pauses[0]];
    const auto& off = ev[pauses[1]];
    EXPECT_TRUE(on.value("on", false));
    EXPECT_FALSE(off.value("on", true));
    EXPECT_EQ(on.value("reason", ""), "menu");
    const double paused_at = on["time"].get<double>();
    EXPECT_GT(paused_at, 8.0) << "paused before the race ran";
    EXPECT_GE(off["frame"].get<long>() - on["frame"].get<long>(), 290);
    // No game time passes between the two presses, whatever else the trace records.
    for (size_t i = pauses[0]; i <= pauses[1]; ++i)
        EXPECT_EQ(ev[i]["time"].get<double>(), paused_at) << ev[i].dump();
    // After the resume the clock runs again: 240 frames are 4 s.
    EXPECT_NEAR(ev[pauses[2]]["time"].get<double>() - paused_at, 4.0, 0.05);
}

TEST(SettingsE2e, TheSoundSwitchIsStoredWhenChangedAndTheNextStartHonoursIt) {
    const TempDir dir_tmp("settings");
    const std::string& dir = dir_tmp.path();
    const std::string data = dir + "/data";
    // A first run writes none of the switches.
    ASSERT_EQ(run_kestrovan("--headless --data-dir '" + data + "' --scene GamePlay --seed 3 --frames 120"), 0);
    auto keys = store_dump(data);
    EXPECT_FALSE(keys.empty());
    EXPECT_EQ(keys.count("sound_on"), 0u);
    EXPECT_EQ(keys.count("music_on"), 0u);

    // The player pauses mid-race and switches the sound off.
    nlohmann::json events = nlohmann::json::array();
    tap(events, 30, kPlay);
    tap(events, 700, kPause);
    tap(events, 760, kSound);
    tap(events, 820, kPause);
    ASSERT_EQ(run_kestrovan("--headless --data-dir '" + data + "' --scene GamePlay --seed 3 "
                            "--input '" + write_script(dir, events) + "' --trace '" + dir +
                            "/a.jsonl' --frames 900"),
              0);
    keys = store_dump(data);
    ASSERT_EQ(keys.count("sound_on"), 1u);
    EXPECT_EQ(keys["sound_on"].substr(keys["sound_on"].find('|') + 1), "0");
    EXPECT_EQ(keys.count("music_on"), 0u) << "only what the player changed is stored";

    // The next start plays no sound effect at all, though the bot collects dumbbells.
    ASSERT_EQ(run_kestrovan("--headless --data-dir '" + data + "' --scene GamePlay --seed 3 "
                            "--autoplay --trace '" + dir + "/b.jsonl' --seconds 25"),
              0);
    int sounds = 0, taken = 0;
    for (const auto& e : trace_events(read_file(dir + "/b.jsonl"))) {
        sounds += e.value("event", "") == "sound";
        taken += e.value("event", "") == "dumbbell_taken";
    }
    EXPECT_GT(taken, 0);
    EXPECT_EQ(sounds, 0);
}

// SDL turns SIGTERM into a request to close the window, as the window's close button does.
TEST(LeavingE2e, ClosingTheWindowMidRaceSavesNothingNewAndLosesNothing) {
    const TempDir dir_tmp("leaving");
    const std::string& dir = dir_tmp.path();
    const std::string data = dir + "/data";
    ASSERT_EQ(run_kestrovan("--headless --data-dir '" + data + "' --scene GamePlay --level 4 "
                            "--seed 3 --frames 60"),
              0);
    {
        auto store = KeyValueStore::open(data + "/progress.db");
        ASSERT_TRUE(store);
        store.value()->set_int("coin", 123);
        store.value()->set_int("UnlockedPlayer2", 1);
    }
    const auto before = store_dump(data);
    ASSERT_EQ(before.at("coin"), "|123");

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("LP_NUM_THREADS", "2", 1);
        ::chdir(KV_SOURCE_DIR);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        const std::string exe = kestrovan_exe();
        execl(exe.c_str(), exe.c_str(), "--data-dir", data.c_str(), "--scene", "GamePlay",
              "--seed", "3", "--autoplay", "--seconds", "120", (char*)nullptr);
        _exit(127);
    }
    // Long enough for the window to open, the bot to press Play and the race to run.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the game did not close cleanly";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(store_dump(data), before);
}
