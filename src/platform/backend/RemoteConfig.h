#pragma once
// RemoteConfig: values the game can change without a new build. A value is looked up as the
// activated remote value, else the default set by the game, else the type's zero. fetch() reads
// the source named in the settings (a JSON object of key -> text, number or true/false) into a
// fetched set (values of another type, such as lists, read as no number); activate() makes the
// fetched set the active one. The active set, the last fetched set and the fetch times persist in
// remote_config.json in the data folder.
//
// No source, or one that cannot be reached, is a failed fetch, as on a device that is offline.
// Fetches closer together than the settings' minimum interval are throttled.
#include <nlohmann/json.hpp>

#include <chrono>
#include <string>

#include "platform/backend/ConfigValue.h"
#include "platform/backend/Task.h"
#include "platform/core/WallClock.h"

namespace kv {

enum class LastFetchStatus { success = 0, failure = 1, pending = 2, no_fetch_yet = 3 };
enum class FetchFailureReason { invalid = 0, throttled = 1, error = 2 };

struct FetchInfo {
    LastFetchStatus last_fetch_status = LastFetchStatus::no_fetch_yet;
    FetchFailureReason last_fetch_failure_reason = FetchFailureReason::invalid;
    WallClock::TimePoint throttled_end_time{};  // valid when throttled
    WallClock::TimePoint fetch_time{};  // of the last successful fetch
};

class RemoteConfig {
public:
    static void open(const std::string& data_dir);
    /// Cancels fetches in flight and waits for their threads.
    static void close();

    /// Installs the defaults (an object of key -> scalar); replaces earlier defaults.
    static Task<Nothing> set_defaults(const nlohmann::json& defaults);
    /// Fetches unless the last successful fetch is younger than `cache_expiry` (zero: always).
    /// Completes on success, faults on failure or throttling, cancels on close/cancel_fetches.
    static Task<Nothing> fetch(std::chrono::seconds cache_expiry);
    /// The state of the last fetch; pending while a fetch is in flight.
    static FetchInfo info();
    /// Makes the last fetched values the active ones; true when that changed them.
    static Task<bool> activate();
    /// The value of `key` (active remote, else default, else zero).
    static ConfigValue get_value(const std::string& key);
    /// Cancels every fetch in flight; the last status becomes a failure with no reason.
    static void cancel_fetches();
    /// Fetches in flight (tests).
    static int fetches_in_flight();
};

}  // namespace kv
