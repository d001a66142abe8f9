/*
 * Starts the Firebase services and brings one remotely configured number into the local
 * preferences. Start-up checks the dependencies; when they are available, defaults are set and a
 * fetch is begun, and its completion on the main thread activates the data and stores the value.
 * Login analytics and the messaging handlers are set up alongside, without waiting for that check.
 * The stored number changes only after a successful fetch that holds a whole number, so other
 * outcomes keep the earlier one.
 */
#include "services/FirebaseControl.h"

#include <chrono>
#include <cstdint>

#include "flow/StoreKeys.h"
#include "platform/backend/Analytics.h"
#include "platform/backend/Backend.h"
#include "platform/backend/Messaging.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/store/Prefs.h"

#include <nlohmann/json.hpp>
#include "game/EngineNames.h"

namespace {
// The key on the remote side; the local copy is kept under StoreKeys::TIME_SHOW_ADS_GAME_OVER.
const char* kTimeShowAdsGameOver = "TimeShowAdsGameOver";

// Anything neither canceled nor faulted counts as completed, so it is meant for a task that has
// already ended.
const char* outcome_of(const Task<Nothing>& t) {
    if (t.is_canceled()) return "canceled";
    if (t.is_faulted()) return "failed";
    return "completed";
}
}  // namespace

void FirebaseControl::start() {
    // Remote configuration is reached only through this continuation: if the dependencies are not
    // available, no defaults are set and no fetch is made.
    Backend::check_dependencies().continue_on_main([](const Task<DependencyStatus>& task) {
        const DependencyStatus dependencyStatus = task.result();
        if (dependencyStatus == DependencyStatus::available) {
            InitializeFirebase();
        } else {
            Log::errorf("Could not resolve all Firebase dependencies: {}",
                        dependency_status_name(dependencyStatus));
        }
    });
    Analytics::log_event(Analytics::kEventLogin);
    // The token is an identifier of this install: its arrival is logged, its value never is.
    Messaging::on_token_received(
        [](const std::string&) { Log::info("Received Registration Token: "); });
    Messaging::on_message_received([](const RemoteMessage& message) {
        // A format of its own: a flood of messages folds into a count in the log.
        Log::infof("Received a new message from: {}", message.from);
        Trace::event("message_received", {{"from", message.from}});
    });
}

void FirebaseControl::update() {
    if (Input::get_key_down(Key::escape)) Application::quit();
}

void FirebaseControl::InitializeFirebase() {
    const nlohmann::json defaults = {{"config_test_string", "default local string"},
                                     {"config_test_int", 1},
                                     {"config_test_float", 1.0},
                                     {"config_test_bool", false}};
    // Defaults go in before the fetch, so the test keys have values even if it fails. The ad time
    // has no default here.
    RemoteConfig::set_defaults(defaults);
    Log::info("RemoteConfig configured and ready!");
    FetchDataAsync();
}

void FirebaseControl::DisplayData() {
    Log::info("Current Data:");
    Log::info("config_test_string: " +
              RemoteConfig::get_value("config_test_string").string_value());
    Log::infof("config_test_int: {}", RemoteConfig::get_value("config_test_int").long_value());
    Log::infof("config_test_float: {}",
               RemoteConfig::get_value("config_test_float").double_value());
    Log::infof("config_test_bool: {}", RemoteConfig::get_value("config_test_bool").bool_value());
}

// The zero duration asks for fresh data instead of accepting an earlier fetch still held in the
// cache. The returned task completes once FetchComplete has run, whatever the outcome, so a caller
// cannot tell a failed fetch from it.
Task<Nothing> FirebaseControl::FetchDataAsync() {
    Log::info("Fetching data...");
    Task<Nothing> fetchTask = RemoteConfig::fetch(std::chrono::seconds(0));
    Task<Nothing> continuation;
    fetchTask.continue_on_main([continuation](const Task<Nothing>& t) {
        FetchComplete(t);
        continuation.complete(Nothing{});
    });
    return continuation;
}

void FirebaseControl::FetchComplete(const Task<Nothing>& fetchTask) {
    // Canceled and faulted are tested before completed, so a task that ended badly is not logged
    // as a success. This only chooses the log line; what happens to the data depends on the fetch
    // status below.
    if (fetchTask.is_canceled()) {
        Log::info("Fetch canceled.");
    } else if (fetchTask.is_faulted()) {
        Log::info("Fetch encountered an error.");
    } else if (fetchTask.is_completed()) {
        Log::info("Fetch completed successfully!");
    }
    const FetchInfo info = RemoteConfig::info();
    Trace::event("remote_config_fetch", {{"outcome", outcome_of(fetchTask)},
                                         {"last_fetch_status", int(info.last_fetch_status)},
                                         {"failure_reason", int(info.last_fetch_failure_reason)}});
    switch (info.last_fetch_status) {
        case LastFetchStatus::success: {
            // Fetched values take effect only once activated, so this must come before get_value.
            RemoteConfig::activate();
            Log::infof("Remote data loaded and ready (last fetch time {}).",
                       WallClock::format_local(info.fetch_time));
            const ConfigValue value = RemoteConfig::get_value(kTimeShowAdsGameOver);
            const auto wide = value.exact_long();
            if (!wide) {
                // Text or a number past 64 bits: not a count of seconds; keep what is stored.
                Log::errorf(
                    "remote configuration: {} holds \"{}\", which is no whole number; the "
                    "stored value stays",
                    kTimeShowAdsGameOver, Messaging::printable(value.string_value(), 60));
                break;
            }
            // Keeps the low 32 bits of the 64-bit number, read as signed: 30 stays 30, -1 stays
            // -1, and 4294967326 (2^32 + 30) also becomes 30.
            const int timeShowAdsGameOver = int(int32_t(uint32_t(uint64_t(*wide))));
            Prefs::set_int(StoreKeys::TIME_SHOW_ADS_GAME_OVER, timeShowAdsGameOver);
            Log::infof("-----------Time Show Ads Over = {}", timeShowAdsGameOver);
            break;
        }
        // Failure is only logged and leaves the preference alone. The inner breaks leave the
        // reason switch; the one after it leaves the status switch.
        case LastFetchStatus::failure:
            switch (info.last_fetch_failure_reason) {
                case FetchFailureReason::throttled:
                    Log::infof("Fetch throttled until {}",
                               WallClock::format_local(info.throttled_end_time));
                    break;
                case FetchFailureReason::error:
                    Log::info("Fetch failed for unknown reason");
                    break;
                case FetchFailureReason::invalid:
                    break;
            }
            break;
        case LastFetchStatus::pending:
            Log::info("Latest Fetch call still pending.");
            break;
        default:
            break;
    }
}
