#pragma once
// Backend: our own app back end (there is no vendor SDK on this platform). It offers a dependency
// check, analytics events (Analytics), push messaging (Messaging) and remote configuration
// (RemoteConfig). Everything it keeps lives in the data folder. Results of asynchronous calls
// reach the game on the main thread through Task::continue_on_main.
//
// Settings read at open ("backend." ...):
//   dependencies       "available" (default) or the name of a missing state ("missing", ...)
//   remote_config.source                   a JSON file path or an http(s) URL; none: offline
//   remote_config.timeout_seconds          HTTP timeout (default 5)
//   remote_config.min_fetch_interval_seconds  fetches closer together are throttled (default 0)
#include <string>

#include "platform/backend/Task.h"

namespace kv {

enum class DependencyStatus {
    available = 0,
    disabled = 1,
    invalid = 2,
    missing = 3,
    permission = 4,
    update_required = 5,
    updating = 6,
    other = 7
};

/// The status's name as logged ("available", "missing", ...).
const char* dependency_status_name(DependencyStatus s);

class Backend {
public:
    /// Opens the back end over a data folder and reads its settings.
    static void open(const std::string& data_dir);
    /// Cancels what is in flight, waits for the worker threads and forgets every subscriber.
    static void close();
    /// Main thread, once per frame: delivers the registration token and inbox messages.
    static void poll();
    /// The data folder given to open ("" when closed).
    static const std::string& data_dir();

    /// Checks that the back end can run; finishes with the status (on the main thread).
    static Task<DependencyStatus> check_dependencies();
};

}  // namespace kv
