// FirebaseControl in the splash: the steps and log lines of start-up, the copy of
// "TimeShowAdsGameOver" as its low 32 bits, every fetch outcome, messages, the login event and
// the back key.
#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"
#include "services/FirebaseControl.h"
#include "support/LoopbackHttpServer.h"

using namespace kv;

namespace {
// Wraps the remote config settings in the nesting that start() takes. The extra settings are a
// copy, so the caller's object keeps its contents, and a "source" among them is replaced. The
// doubled braces are needed: a lone pair in single braces would become a JSON array of two
// elements.
nlohmann::json source(const std::string& s, nlohmann::json extra = nlohmann::json::object()) {
    extra["source"] = s;
    return {{"backend", {{"remote_config", extra}}}};
}
}  // namespace

TEST_F(ServicesTest, AFetchedValueIsStoredAsItsLow32BitsWithThePartsLinesInOrder) {
    // What is stored is the value modulo 2^32, read as a signed int: 5000000000 - 4294967296 =
    // 705032704, 2^32 itself leaves 0, and 2147483648 sets the sign bit and turns negative. A
    // number in quotes and a whole number written as 7.0 are accepted as well.
    const std::pair<std::string, int> cases[] = {{"5000000000", 705032704},
                                                 {"4294967296", 0},
                                                 {"2147483648", -2147483648},
                                                 {"-1", -1},
                                                 {"\"12\"", 12},
                                                 {"7.0", 7}};
    for (const auto& [served, stored] : cases) {
        SCOPED_TRACE(served);
        // Flushing comes before clearing, so that a line it writes goes away with the previous
        // case's lines and is not counted in this one.
        Log::flush_repeats();
        log.clear();
        LoopbackHttpServer server("{\"TimeShowAdsGameOver\": " + served + "}");
        start(source(server.url()));
        ASSERT_TRUE(step_until_line("-----------Time Show Ads Over = "));
        // The fallback of 99 is none of the expected values, so a key that was not stored cannot
        // pass, even in the case that expects 0.
        EXPECT_EQ(Prefs::get_int("TimeShowAdsGameOver", 99), stored);
        EXPECT_TRUE(has_line("-----------Time Show Ads Over = " + std::to_string(stored)));
        std::vector<std::string> order = {"RemoteConfig configured and ready!", "Fetching data...",
                                          "Fetch completed successfully!",
                                          "Remote data loaded and ready (last fetch time ",
                                          "-----------Time Show Ads Over = "};
        // Walks the log once and moves on only when a line starts with the next expected text.
        // Other lines may come between, but a step logged too early is passed over and leaves the
        // count short of five.
        size_t at = 0;
        for (const std::string& l : lines)
            if (at < order.size() && l.find(order[at]) == 0) ++at;
        EXPECT_EQ(at, order.size()) << "the lines come in the order of the steps";
        EXPECT_EQ(error_count(), 0);
        stop();
    }
}

TEST_F(ServicesTest, AServerWithoutTheKeyYieldsZero) {
    LoopbackHttpServer server(R"({"other": 3})");
    start(source(server.url()));
    // A value other than 0 is put in place before the first frame, so the 0 read at the end must
    // have been written by the fetch. A completed fetch without the key overwrites the stored
    // value, unlike a failed one.
    Prefs::set_int("TimeShowAdsGameOver", 5);
    ASSERT_TRUE(step_until_line("-----------Time Show Ads Over = 0"));
    EXPECT_EQ(Prefs::get_int("TimeShowAdsGameOver", 99), 0);
}

TEST_F(ServicesTest, WithNoSourceTheFetchFailsAndTheStoredValueStays) {
    // Started without settings, so no source is configured for the fetch.
    start();
    Prefs::set_int("TimeShowAdsGameOver", 1234);
    ASSERT_TRUE(step_until_line("Fetch failed for unknown reason"));
    EXPECT_TRUE(has_line("Fetch encountered an error."));
    EXPECT_FALSE(has_line("Fetch completed successfully!"));
    EXPECT_FALSE(has_line("Time Show Ads Over"));
    EXPECT_EQ(Prefs::get_int("TimeShowAdsGameOver", 0), 1234);
    // A failed fetch is an expected outcome for a player offline: it is told in ordinary log
    // lines, not as an error.
    EXPECT_EQ(error_count(), 0);
}

TEST_F(ServicesTest, MissingDependenciesWriteTheOneErrorLineAndStopTheInitialisation) {
    start({{"backend", {{"dependencies", "missing"}}}});
    h->step(5);
    EXPECT_TRUE(has_error_line("Could not resolve all Firebase dependencies: missing"));
    EXPECT_EQ(error_count(), 1);
    EXPECT_FALSE(has_line("RemoteConfig configured and ready!"));
    EXPECT_FALSE(has_line("Fetching data..."));
    // Once the defaults are installed this key reads "default local string", so any other result
    // shows that start-up stopped before that step.
    EXPECT_EQ(RemoteConfig::get_value("config_test_string").string_value(), "")
        << "no defaults were installed";
    EXPECT_TRUE(has_line("Received Registration Token: ")) << "the subscriptions come first";
}

TEST_F(ServicesTest, AThrottledFetchSaysUntilWhenAndKeepsTheStoredValue) {
    // The source can be a file path as well as a server address, which lets the test change the
    // served value between two starts.
    write("remote.json", R"({"TimeShowAdsGameOver": 50})");
    const auto settings = source(dir + "/remote.json", {{"min_fetch_interval_seconds", 3600}});
    start(settings);
    ASSERT_TRUE(step_until_line("-----------Time Show Ads Over = 50"));
    stop();
    // Were the second fetch let through, 60 would be stored, so the 50 at the end shows that the
    // new content was not taken.
    write("remote.json", R"({"TimeShowAdsGameOver": 60})");
    // One minute on, well inside the interval of 3600 seconds. The time of the first fetch has to
    // outlast stop() and start() for the second to be throttled.
    now_ms += 60'000;
    start(settings);
    Prefs::set_int("TimeShowAdsGameOver", 50);
    ASSERT_TRUE(step_until_line("Fetch throttled until "));
    EXPECT_TRUE(has_line("Fetch encountered an error."));
    // The wait counts from the first fetch, not from the refused one: going back the 60000 ms
    // added above gives the first fetch's time, and the 3600000 ms interval is added to that.
    const std::string until =
        WallClock::format_local(WallClock::from_ms(now_ms - 60'000 + 3'600'000));
    EXPECT_TRUE(has_line("Fetch throttled until " + until));
    EXPECT_EQ(Prefs::get_int("TimeShowAdsGameOver", 0), 50);
}

TEST_F(ServicesTest, AFetchThatEndsWhileAnotherIsInFlightSaysPendingAndACancelledOneSaysSo) {
    // The two numbers are the reply delays in milliseconds, one per request: the first fetch is
    // answered after 50 and the second after 3000, so the first ends with the second still
    // waiting.
    LoopbackHttpServer server(R"({"TimeShowAdsGameOver": 9})", 200, {50, 3000});
    start(source(server.url()));
    Prefs::set_int("TimeShowAdsGameOver", 3);
    h->step();  // start: the dependency check is asked
    ASSERT_TRUE(step_until_line("Fetching data..."));
    // Has to be called before the first reply is handled. By the time that fetch ends, the latest
    // one is this second fetch, which is why a successful reply of 9 is reported as pending and
    // not stored.
    FirebaseControl::FetchDataAsync();  // a second fetch, to the slow reply
    ASSERT_TRUE(step_until_line("Latest Fetch call still pending."));
    EXPECT_TRUE(has_line("Fetch completed successfully!"));
    EXPECT_EQ(Prefs::get_int("TimeShowAdsGameOver", 0), 3) << "pending stores nothing";
    // The app closes with the slow fetch in flight: cancelled, and its continuation says so.
    close_online_services();
    // No frames are stepped after the services close, so the queue is drained by hand to run the
    // continuation of the cancelled fetch. Repeating it lets work queued during one pass run in
    // the next.
    for (int i = 0; i < 3; ++i) MainThreadQueue::drain();
    EXPECT_TRUE(has_line("Fetch canceled."));
    EXPECT_EQ(Prefs::get_int("TimeShowAdsGameOver", 0), 3);
    open_online_services(h->loop(), dir);  // so that stop() closes what it opened
}

TEST_F(ServicesTest, BadRemoteValuesGetOneErrorLineAndNeverChangeTheStoredValue) {
    // In turn: a word, a number far beyond 64 bits, an integer of twenty digits that also
    // overflows 64 bits, an object, and a reply cut off before its closing brace. The 5000000000
    // in the last would be accepted in a complete reply.
    const char* bodies[] = {
        R"({"TimeShowAdsGameOver": "soon"})", R"({"TimeShowAdsGameOver": 1e30})",
        R"({"TimeShowAdsGameOver": 99999999999999999999})",
        R"({"TimeShowAdsGameOver": {"seconds": 5}})", R"({"TimeShowAdsGameOver": 5000000000)"};
    for (const char* body : bodies) {
        SCOPED_TRACE(body);
        Log::flush_repeats();
        log.clear();
        // Removed so that nothing kept from the previous body's fetch can affect this one.
        std::filesystem::remove(dir + "/remote_config.json");
        LoopbackHttpServer server(body);
        start(source(server.url()));
        Prefs::set_int("TimeShowAdsGameOver", 321);
        // An unrelated key, to show that a bad reply leaves the rest of the store alone too.
        Prefs::set_int("coin", 40);
        h->step(3);
        // Either ending will do, because a body can be refused as a whole or only when its value
        // is read.
        ASSERT_TRUE(step_until(
            [&] { return has_line("Fetch completed") || has_line("Fetch encountered"); }));
        // The outcome line may come before the value is handled, so a few more frames give a wrong
        // write or a second error line the chance to appear.
        h->step(3);
        EXPECT_EQ(error_count(), 1);
        EXPECT_EQ(Prefs::get_int("TimeShowAdsGameOver", 0), 321);
        EXPECT_EQ(Prefs::get_int("coin", 0), 40);
        stop();
    }
}

TEST_F(ServicesTest, AMessageInTheInboxIsLoggedWithItsSenderOnce) {
    start();
    h->step(2);
    // Written while the game is running, so the message must be noticed by a later look at the
    // inbox and not only at start-up.
    write("inbox.jsonl", "{\"from\": \"/topics/race-news\", \"data\": {\"k\": 1}}\n");
    ASSERT_TRUE(step_until_line("Received a new message from: /topics/race-news", 30));
    // The file stays in place for these frames. Reading it again from the top would log the same
    // message a second time.
    h->step(30);
    EXPECT_EQ(count_lines("Received a new message from: "), 1);
    EXPECT_EQ(count_lines("Received Registration Token: "), 1);
}

TEST_F(ServicesTest, ACorruptInboxGetsOneErrorLineAndTheGameRunsOn) {
    start();
    h->step(2);
    // A line of junk, a good message, and a last line cut off without its newline. The good one
    // must still be delivered after the junk, and the damage reported with a single error line.
    write("inbox.jsonl", "\x01\x02\x03 not json\n{\"from\": \"ok\"}\n{\"from\":");
    ASSERT_TRUE(step_until_line("Received a new message from: ok", 30));
    EXPECT_EQ(error_count(), 1);
}

TEST_F(ServicesTest, EveryStartLogsOneLoginEvent) {
    for (int run = 0; run < 2; ++run) {
        start();
        h->step(3);
        stop();
    }
    // Read after both runs have stopped. Finding two logins also shows that the second run adds to
    // the file and does not replace it. A line that is not valid JSON would throw here and fail
    // the test.
    std::ifstream in(dir + "/analytics.jsonl");
    int logins = 0;
    for (std::string l; std::getline(in, l);)
        if (nlohmann::json::parse(l)["event"] == "login") ++logins;
    EXPECT_EQ(logins, 2);
}

TEST_F(ServicesTest, TheBackKeyQuitsInTheSplashAndNowhereElse) {
    start();
    h->step();
    EXPECT_FALSE(Application::quit_requested());
    h->press_key(int(Key::escape));
    h->step();
    EXPECT_TRUE(Application::quit_requested());

    // The quit request outlasts the scene, so without this reset the last check would see the one
    // made in the splash.
    Application::reset();
    ASSERT_TRUE(h->load_scene("Loading"));
    h->step();
    h->press_key(int(Key::escape));
    h->step();
    EXPECT_FALSE(Application::quit_requested());
}

TEST_F(ServicesTest, DisplayDataShowsTheDefaultsUntilTheServerSaysOtherwise) {
    // Only two of the four test keys are served, so the string and the float must come from the
    // installed defaults.
    write("remote.json", R"({"config_test_int": 5000000000, "config_test_bool": true})");
    start(source(dir + "/remote.json"));
    // Waits for the fetch to be finished, since showing the data earlier could print defaults for
    // the served keys too. The 0 is there because this key is not served.
    ASSERT_TRUE(step_until_line("-----------Time Show Ads Over = 0"));
    h->get<FirebaseControl>("firebase")->DisplayData();
    // The integer is printed in full as 5000000000: the cut to 32 bits applies to the stored ad
    // time, not to the remote value itself.
    for (const char* line :
         {"Current Data:", "config_test_string: default local string",
          "config_test_int: 5000000000", "config_test_float: 1", "config_test_bool: true"})
        EXPECT_TRUE(has_line(line)) << line;
}
