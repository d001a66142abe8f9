// Remote configuration: where a value comes from, every outcome of a fetch, throttling, the
// cache expiry, persistence across runs, and sources that serve bad data.
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/backend/RemoteSource.h"
#include "support/ErrorLines.h"
#include "support/LoopbackHttpServer.h"

using namespace kv;

using namespace std::chrono_literals;

namespace {
// Fetches and waits for the task's continuation, as the game does.
struct Fetched {
    bool ran = false;
    // A status no finished fetch has, so a continuation that never ran cannot look like an
    // outcome.
    TaskStatus status = TaskStatus::running;
    FetchInfo info;
};
}  // namespace

class RemoteConfigTest : public BackendTest {
protected:
    Fetched fetch(std::chrono::seconds expiry = 0s) {
        Fetched f;
        // The continuation writes into the local f, so the drain below has to see it run before f
        // is returned.
        RemoteConfig::fetch(expiry).continue_on_main([&f](const Task<Nothing>& t) {
            f.ran = true;
            f.status = t.status();
            // Taken inside the continuation, at the moment the game would look; a later read could
            // already reflect another fetch.
            f.info = RemoteConfig::info();
        });
        EXPECT_TRUE(drain_until([&] { return f.ran; }));
        return f;
    }
};

TEST_F(RemoteConfigTest, AValueIsTheActivatedRemoteOneElseTheDefaultElseZero) {
    write("remote.json", R"({"both": 7, "remote_only": "r"})");
    open({{"remote_config", {{"source", dir + "/remote.json"}}}});
    // The key "both" is 1 here and 7 in the remote file, so the number read tells which layer
    // answered. The other two keys exist in one layer each.
    RemoteConfig::set_defaults({{"both", 1}, {"default_only", 2.5}});

    // Before activation the fetched values are not visible.
    ASSERT_EQ(fetch().status, TaskStatus::completed);
    EXPECT_EQ(RemoteConfig::get_value("both").long_value(), 1);
    EXPECT_EQ(RemoteConfig::get_value("both").source(), ValueSource::default_value);

    bool changed = false;
    RemoteConfig::activate().continue_on_main([&](const Task<bool>& t) { changed = t.result(); });
    drain_frames(1);
    EXPECT_TRUE(changed);
    EXPECT_EQ(RemoteConfig::get_value("both").long_value(), 7);
    EXPECT_EQ(RemoteConfig::get_value("both").source(), ValueSource::remote);
    EXPECT_EQ(RemoteConfig::get_value("remote_only").string_value(), "r");
    EXPECT_DOUBLE_EQ(RemoteConfig::get_value("default_only").double_value(), 2.5);
    // A key in neither layer is no error: it reads as 0, an empty string or false, and its source
    // tells it apart from a real zero.
    const ConfigValue none = RemoteConfig::get_value("absent");
    EXPECT_EQ(none.source(), ValueSource::static_value);
    EXPECT_EQ(none.long_value(), 0);
    EXPECT_EQ(none.string_value(), "");
    EXPECT_FALSE(none.bool_value());
}

TEST_F(RemoteConfigTest, AnHttpSourceOnTheLoopbackIsFetchedOnAWorkerAndReportedOnTheMainThread) {
    // 5000000000 does not fit in 32 bits, so the value also shows that numbers keep their full
    // 64-bit width from the reply to long_value.
    LoopbackHttpServer server(R"({"TimeShowAdsGameOver": 5000000000})");
    open({{"remote_config", {{"source", server.url()}}}});
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id seen;
    bool ran = false;
    RemoteConfig::fetch(0s).continue_on_main([&](const Task<Nothing>& t) {
        seen = std::this_thread::get_id();
        ran = t.is_completed();
    });
    // In flight: the status reads pending.
    EXPECT_EQ(RemoteConfig::info().last_fetch_status, LastFetchStatus::pending);
    ASSERT_TRUE(drain_until([&] { return ran; }));
    EXPECT_EQ(seen, main);
    EXPECT_EQ(server.requests(), 1);
    const FetchInfo info = RemoteConfig::info();
    EXPECT_EQ(info.last_fetch_status, LastFetchStatus::success);
    // The wall clock stands still at now_ms, so the stamp matches exactly however long the fetch
    // really took.
    EXPECT_EQ(WallClock::to_ms(info.fetch_time), now_ms);
    // The value is read with no drain in between, so activation takes effect within the call; only
    // a continuation has to wait for the queue.
    RemoteConfig::activate();
    EXPECT_EQ(RemoteConfig::get_value("TimeShowAdsGameOver").long_value(), 5000000000LL);
}

TEST_F(RemoteConfigTest, NoSourceOrAnUnreachableOneIsAFailedFetchAsOffline) {
    int closed_port;
    {
        LoopbackHttpServer gone("{}");
        closed_port = std::stoi(gone.url().substr(17, 5));
    }
    const std::string sources[] = {"", "http://127.0.0.1:" + std::to_string(closed_port) + "/c",
                                   dir + "/no-such-file.json"};
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        // The two-second timeout stays below the five seconds drain_until allows, so a slow
        // connection fails as a fetch and not as a hung test.
        open({{"remote_config", {{"source", source}, {"timeout_seconds", 2}}}});
        ErrorLines errors;
        const Fetched f = fetch();
        EXPECT_EQ(f.status, TaskStatus::faulted);
        EXPECT_EQ(f.info.last_fetch_status, LastFetchStatus::failure);
        EXPECT_EQ(f.info.last_fetch_failure_reason, FetchFailureReason::error);
        EXPECT_TRUE(errors.lines.empty()) << "being offline is no error of the data";
        Backend::close();
    }
}

TEST_F(RemoteConfigTest, FetchesCloserThanTheMinimumIntervalAreThrottledAcrossRestarts) {
    write("remote.json", R"({"k": 1})");
    const nlohmann::json settings = {
        {"remote_config",
         {{"source", dir + "/remote.json"}, {"min_fetch_interval_seconds", 3600}}}};
    open(settings);
    // Kept because now_ms moves on below, while the throttle's end is counted from this first
    // fetch.
    const int64_t first = now_ms;
    EXPECT_EQ(fetch().status, TaskStatus::completed);

    // Only the data folder outlives the close, so the time of the last fetch has to be stored
    // there for the next run to be throttled.
    Backend::close();
    now_ms += 60'000;  // the app starts again a minute later
    open(settings);
    const Fetched f = fetch();
    EXPECT_EQ(f.status, TaskStatus::faulted);
    EXPECT_EQ(f.info.last_fetch_status, LastFetchStatus::failure);
    EXPECT_EQ(f.info.last_fetch_failure_reason, FetchFailureReason::throttled);
    // The refused attempt does not extend the wait: the end stays one hour (3600 s, 3'600'000 ms)
    // after the first fetch, not after the one at 60'000 ms.
    EXPECT_EQ(WallClock::to_ms(f.info.throttled_end_time), first + 3'600'000);

    // Exactly at the end of the interval a fetch is allowed again, so the limit itself no longer
    // counts as too close.
    now_ms = first + 3'600'000;  // the interval is over
    EXPECT_EQ(fetch().status, TaskStatus::completed);
}

TEST_F(RemoteConfigTest, AFetchFinishedWhileAnotherIsInFlightReadsPending) {
    LoopbackHttpServer server(R"({"k": 1})", 200, {100, 3000});
    open({{"remote_config", {{"source", server.url()}}}});
    Fetched first;
    RemoteConfig::fetch(0s).continue_on_main([&](const Task<Nothing>& t) {
        first.ran = true;
        first.status = t.status();
        first.info = RemoteConfig::info();
    });
    // The second fetch starts only once the server has the first request; otherwise the two could
    // arrive in either order and the quick and slow replies could be swapped.
    ASSERT_TRUE(drain_until([&] { return server.requests() == 1; }));
    bool second_done = false;
    TaskStatus second = TaskStatus::running;
    RemoteConfig::fetch(0s).continue_on_main([&](const Task<Nothing>& t) {
        second_done = true;
        second = t.status();
    });
    ASSERT_TRUE(drain_until([&] { return first.ran; }));
    EXPECT_EQ(first.status, TaskStatus::completed);
    // The first task completed, yet the shared info still reads pending because the second fetch
    // is running. Callers should judge a fetch by its task's status, not by the info alone.
    EXPECT_EQ(first.info.last_fetch_status, LastFetchStatus::pending);

    // Closing the app cancels the slow one at once; its continuation still runs.
    Backend::close();
    // The continuation goes through the main-thread queue, so it needs draining even after the
    // back end is closed.
    ASSERT_TRUE(drain_until([&] { return second_done; }));
    EXPECT_EQ(second, TaskStatus::canceled);
}

TEST_F(RemoteConfigTest, ACancelledFetchIsAFailureWithNoReasonAndChangesNoValue) {
    LoopbackHttpServer server(R"({"k": 99})", 200, {3000});
    open({{"remote_config", {{"source", server.url()}}}});
    bool ran = false;
    TaskStatus status = TaskStatus::running;
    RemoteConfig::fetch(0s).continue_on_main([&](const Task<Nothing>& t) {
        ran = true;
        status = t.status();
    });
    // Waits until the request has reached the server, so the cancel hits a fetch that is waiting
    // for its reply and not one still to be sent.
    ASSERT_TRUE(drain_until([&] { return server.requests() == 1; }));
    // Uses the steady clock because the test's wall clock never moves by itself. The two-second
    // limit is shorter than the reply's delay, so waiting the reply out would fail.
    const auto started = std::chrono::steady_clock::now();
    RemoteConfig::cancel_fetches();
    ASSERT_TRUE(drain_until([&] { return ran; }));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);
    EXPECT_EQ(status, TaskStatus::canceled);
    EXPECT_EQ(RemoteConfig::info().last_fetch_status, LastFetchStatus::failure);
    // Here invalid means that no reason applies: a cancel is neither an error nor throttling.
    EXPECT_EQ(RemoteConfig::info().last_fetch_failure_reason, FetchFailureReason::invalid);
    EXPECT_EQ(RemoteConfig::fetches_in_flight(), 0);
    // Activating after the cancel must find nothing new, so k reads 0 and not the server's 99.
    RemoteConfig::activate();
    EXPECT_EQ(RemoteConfig::get_value("k").long_value(), 0);
}

TEST_F(RemoteConfigTest, ACacheExpiryServesAFreshFetchWithoutAskingTheServerAndZeroAlwaysAsks) {
    LoopbackHttpServer server(R"({"k": 1})");
    open({{"remote_config", {{"source", server.url()}}}});
    EXPECT_EQ(fetch(0s).status, TaskStatus::completed);
    now_ms += 10'000;
    // The last fetch is 10 s old, well within 3600 s, so the task completes from the cache and the
    // request count stays at 1. The zero expiry below accepts no age at all and brings it to 2.
    EXPECT_EQ(fetch(3600s).status, TaskStatus::completed);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(fetch(0s).status, TaskStatus::completed);
    EXPECT_EQ(server.requests(), 2);
}

TEST_F(RemoteConfigTest, ActivatedValuesPersistAcrossRestarts) {
    write("remote.json", R"({"TimeShowAdsGameOver": 42, "s": "text"})");
    open({{"remote_config", {{"source", dir + "/remote.json"}}}});
    fetch();
    RemoteConfig::activate();
    Backend::close();

    // Opening replaces the settings, so the source is gone, but the folder is the same and the
    // values activated before the close are read back from it.
    open();  // no source this time: offline
    EXPECT_EQ(RemoteConfig::get_value("TimeShowAdsGameOver").long_value(), 42);
    EXPECT_EQ(RemoteConfig::get_value("s").string_value(), "text");
    EXPECT_EQ(fetch().status, TaskStatus::faulted);
    EXPECT_EQ(RemoteConfig::get_value("TimeShowAdsGameOver").long_value(), 42);
}

TEST_F(RemoteConfigTest, BadSourcesGiveOneErrorLineAndKeepTheActiveValues) {
    struct Case {
        const char* name;
        std::string body;
        int status;
        TaskStatus expect;
    };
    // The oversized body is valid JSON: 9 characters of framing around kMaxBytes letters put it
    // just over the limit, so only its size can make it fail.
    const Case cases[] = {
        {"broken JSON", R"({"TimeShowAdsGameOver": 12)", 200, TaskStatus::faulted},
        {"not an object", R"([1, 2, 3])", 200, TaskStatus::faulted},
        {"server error", R"({"TimeShowAdsGameOver": 12})", 500, TaskStatus::faulted},
        {"too big", "{\"k\": \"" + std::string(RemoteSource::kMaxBytes, 'x') + "\"}", 200,
         TaskStatus::faulted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round first activates a good value of 5 from a file, so there is something for the
        // bad reply to leave untouched.
        write("remote.json", R"({"TimeShowAdsGameOver": 5})");
        open({{"remote_config", {{"source", dir + "/remote.json"}}}});
        fetch();
        RemoteConfig::activate();
        Backend::close();

        LoopbackHttpServer server(c.body, c.status);
        open({{"remote_config", {{"source", server.url()}}}});
        // Created after the good fetch and the reopening, so that it counts only what the bad
        // fetch reports.
        ErrorLines errors;
        const Fetched f = fetch();
        EXPECT_EQ(f.status, c.expect);
        EXPECT_EQ(f.info.last_fetch_status, LastFetchStatus::failure);
        // Activating after a failed fetch must change nothing; a partly accepted body would show
        // up as 12 instead of 5.
        RemoteConfig::activate();
        EXPECT_EQ(RemoteConfig::get_value("TimeShowAdsGameOver").long_value(), 5);
        // Only a body that arrives whole with status 200 and cannot be used is reported as bad
        // data: the first two cases give one line, the server error and the oversized body none.
        const bool bad_data = c.status == 200 && std::string(c.name) != "too big";
        EXPECT_EQ(errors.lines.size(), bad_data ? 1u : 0u);
        Backend::close();
    }
}

TEST_F(RemoteConfigTest, ValuesOfAnotherTypeAreKeptButReadAsNoNumber) {
    write("remote.json", R"({"ok": 3, "list": [1], "obj": {"a": 1}, "nothing": null})");
    open({{"remote_config", {{"source", dir + "/remote.json"}}}});
    ErrorLines errors;
    EXPECT_EQ(fetch().status, TaskStatus::completed);
    RemoteConfig::activate();
    EXPECT_TRUE(errors.lines.empty()) << "the reader decides what it cannot use";
    EXPECT_EQ(RemoteConfig::get_value("ok").exact_long(), 3);
    for (const char* key : {"list", "obj", "nothing"}) {
        // A remote null still counts as a remote value, unlike an absent key, whose source would
        // be static_value.
        EXPECT_EQ(RemoteConfig::get_value(key).source(), ValueSource::remote);
        // exact_long gives nothing where long_value falls back to 0, so a caller that must tell a
        // real zero from an unusable value needs exact_long.
        EXPECT_EQ(RemoteConfig::get_value(key).exact_long(), std::nullopt) << key;
        EXPECT_EQ(RemoteConfig::get_value(key).long_value(), 0) << key;
    }
    // A value that is no string reads as its JSON text.
    EXPECT_EQ(RemoteConfig::get_value("list").string_value(), "[1]");
}

TEST_F(RemoteConfigTest, ADamagedSavedStateStartsFromTheDefaultsWithOneErrorLine) {
    // The saved state is cut off before its closing braces. It has to be in the folder before the
    // open, which is when it is read and reported.
    write("remote_config.json", R"({"activated": {"k": 4)");
    ErrorLines errors;
    open();
    EXPECT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(RemoteConfig::get_value("k").long_value(), 0);
}

TEST(ConfigValue, ExactLongTakesOnlyWholeNumbersWithin64Bits) {
    struct Case {
        nlohmann::json value;
        std::optional<int64_t> expect;
    };
    // Strings count when the whole text is a number, so "123" passes and "12abc" does not. 5.0 is
    // whole and 5.5 is not. 18446744073709551615 is 2^64 - 1, above the signed limit of
    // 9223372036854775807, and is refused instead of wrapping to a negative number.
    const Case cases[] = {
        {5000000000LL, 5000000000LL},
        {-3, -3},
        {"123", 123},
        {"12abc", std::nullopt},
        {"", std::nullopt},
        {5.0, 5},
        {5.5, std::nullopt},
        {1e30, std::nullopt},
        {18446744073709551615ULL, std::nullopt},
        {"99999999999999999999", std::nullopt},
        {true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        const ConfigValue v(c.value, ValueSource::remote);
        EXPECT_EQ(v.exact_long(), c.expect);
        EXPECT_EQ(v.long_value(), c.expect.value_or(0));
    }
}
