// The real app against its back end and reminders: a remote value served over HTTP from the
// loopback address, an offline start, the login event per start, an inbox message, two starts a
// minute apart, and a reminder that falls due while the game runs.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <vector>

#include "RunHelpers.h"
#include "platform/store/KeyValueStore.h"
#include "support/LoopbackHttpServer.h"

using namespace kv;

namespace {
std::vector<nlohmann::json> json_lines(const std::string& path) {
    std::vector<nlohmann::json> out;
    std::ifstream in(path);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(nlohmann::json::parse(l, nullptr, false));
    return out;
}

std::vector<std::string> log_texts(const std::string& trace) {
    std::vector<std::string> out;
    for (const auto& j : json_lines(trace))
        if (j.value("event", "") == "log")
            out.push_back((j.value("level", "") == "error" ? "E: " : "") + j.value("text", ""));
    return out;
}

bool has(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

int backend_stored_int(const std::string& data, const std::string& key) {
    auto s = KeyValueStore::open(data + "/progress.db");
    return s ? s.value()->get_int(key, -1) : -2;
}

// Runs the app headless from the splash with these settings.
int run_with(const std::string& d, const std::string& name, const nlohmann::json& settings,
             double seconds) {
    std::ofstream(d + "/" + name + ".settings.json") << settings.dump();
    return run_kestrovan("--headless --data-dir " + d + "/data --seed 3 --seconds " +
                         std::to_string(seconds) + " --settings " + d + "/" + name +
                         ".settings.json --trace " + d + "/" + name + ".trace.json");
}
}  // namespace

TEST(BackendE2e, ARemoteValueIsStoredAsItsLow32BitsAndAnOfflineStartKeepsIt) {
    const TempDir d_tmp("backend-remote");
    const std::string& d = d_tmp.path();
    {
        LoopbackHttpServer server(R"({"TimeShowAdsGameOver": 5000000000})");
        // Headless frames do not wait for the network, and a headless run goes hundreds of times
        // faster than real time: two minutes of game time give the reply (a few milliseconds,
        // plus opening libcurl on the first fetch) a real second or more, even on a loaded machine.
        ASSERT_EQ(run_with(d, "online",
                           {{"backend", {{"remote_config", {{"source", server.url()}}}}}}, 120),
                  0);
    }
    const auto online = log_texts(d + "/online.trace.json");
    for (const char* line :
         {"RemoteConfig configured and ready!", "Fetching data...", "Fetch completed successfully!",
          "-----------Time Show Ads Over = 705032704"})
        EXPECT_TRUE(has(online, line)) << line;
    EXPECT_EQ(backend_stored_int(d + "/data", "TimeShowAdsGameOver"), 705032704);

    ASSERT_EQ(run_with(d, "offline", nlohmann::json::object(), 2), 0);
    const auto offline = log_texts(d + "/offline.trace.json");
    for (const char* line :
         {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"})
        EXPECT_TRUE(has(offline, line)) << line;
    EXPECT_FALSE(has(offline, "Fetch completed successfully!"));
    EXPECT_EQ(backend_stored_int(d + "/data", "TimeShowAdsGameOver"), 705032704);
    for (const auto& l : offline) EXPECT_NE(l.rfind("E: ", 0), 0u) << l;

    // One login event per start.
    int logins = 0;
    for (const auto& j : json_lines(d + "/data/analytics.jsonl"))
        if (j.value("event", "") == "login") ++logins;
    EXPECT_EQ(logins, 2);
}

TEST(BackendE2e, MissingDependenciesWriteTheOneErrorLineAndTheGameRunsOn) {
    const TempDir d_tmp("backend-deps");
    const std::string& d = d_tmp.path();
    ASSERT_EQ(run_with(d, "deps", {{"backend", {{"dependencies", "missing"}}}}, 7), 0);
    const auto lines = log_texts(d + "/deps.trace.json");
    EXPECT_TRUE(has(lines, "E: Could not resolve all Firebase dependencies: missing"));
    EXPECT_FALSE(has(lines, "Fetching data..."));
    EXPECT_NE(read_file(d + "/deps.trace.json").find("\"scene\":\"Loading\""), std::string::npos)
        << "the splash still moves on";
}

TEST(BackendE2e, AMessageInTheInboxIsLoggedWithItsSender) {
    const TempDir d_tmp("backend-inbox");
    const std::string& d = d_tmp.path();
    std::filesystem::create_directories(d + "/data");
    std::ofstream(d + "/data/inbox.jsonl") << "{\"from\": \"/topics/weekend-cup\"}\n";
    ASSERT_EQ(run_with(d, "inbox", nlohmann::json::object(), 1), 0);
    const auto lines = log_texts(d + "/inbox.trace.json");
    EXPECT_TRUE(has(lines, "Received Registration Token: "));
    EXPECT_TRUE(has(lines, "Received a new message from: /topics/weekend-cup"));
    EXPECT_FALSE(std::filesystem::exists(d + "/data/inbox.jsonl"));
}

TEST(BackendE2e, TwoStartsAMinuteApartLeaveTwoRemindersAndADueOneShowsWhileTheGameRuns) {
    const TempDir d_tmp("backend-remind");
    const std::string& d = d_tmp.path();
    const int64_t t0 = 1798140600000;  // an evening in late December
    ASSERT_EQ(run_with(d, "first", {{"clock", {{"start_unix_ms", t0}}}}, 1), 0);
    ASSERT_EQ(run_with(d, "second", {{"clock", {{"start_unix_ms", t0 + 60'000}}}}, 1), 0);
    std::vector<int64_t> fire;
    for (const auto& j : json_lines(d + "/data/notifications.jsonl"))
        if (j.value("kind", "") == "notification") fire.push_back(j["fire_time_ms"].get<int64_t>());
    ASSERT_EQ(fire.size(), 2u);
    EXPECT_EQ(fire[1] - fire[0], 60'000);
    EXPECT_NEAR(double(fire[0] - t0), 4 * 3'600'000.0, 100.0);

    // A third start 2 s before the first reminder is due: it shows 2 s into the run, alone.
    ASSERT_EQ(run_with(d, "third", {{"clock", {{"start_unix_ms", fire[0] - 2'000}}}}, 4), 0);
    std::vector<nlohmann::json> delivered;
    for (const auto& j : json_lines(d + "/third.trace.json"))
        if (j.value("event", "") == "notification_delivered") delivered.push_back(j);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]["title"], "Kestrovan!");
    EXPECT_EQ(delivered[0]["text"],
              "New York in under threat from city-wide and Super Heroes can stop it!");
    // 2 s of frames; game time may stand still meanwhile (the app-open ad pauses it).
    EXPECT_NEAR(delivered[0]["frame"].get<double>(), 120.0, 2.0);

    // Much later: the two left (the second start's and the third's) show at once, in one toast.
    ASSERT_EQ(run_with(d, "later", {{"clock", {{"start_unix_ms", t0 + 24 * 3'600'000LL}}}}, 1), 0);
    delivered.clear();
    for (const auto& j : json_lines(d + "/later.trace.json"))
        if (j.value("event", "") == "notification_delivered") delivered.push_back(j);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0]["count"], 2);
    EXPECT_EQ(delivered[0]["title"], "Kestrovan! (2)");
}
