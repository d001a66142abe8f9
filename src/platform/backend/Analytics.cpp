/*
 * Appends events as JSON lines to a file whose path is kept in per-world state. open sets the
 * path, log_event opens the file afresh in append mode on each call, and close clears the path,
 * after which events are dropped.
 */
#include "platform/backend/Analytics.h"

#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/WallClock.h"
#include "platform/core/World.h"

namespace kv {

namespace {
// The current world's event file.
struct AnalyticsState {
    std::string path;
    bool reported = false;  // one error line per run, not one per event
};
AnalyticsState& analytics() {
    return World::current_state<AnalyticsState>();
}
}  // namespace

void Analytics::open(const std::string& data_dir) {
    AnalyticsState& a = analytics();
    a.path = data_dir.empty() ? "" : data_dir + "/analytics.jsonl";
    a.reported = false;
}

void Analytics::close() {
    analytics().path.clear();
}

std::string Analytics::file_path() {
    return analytics().path;
}

void Analytics::log_event(const std::string& name, const nlohmann::json& params) {
    AnalyticsState& a = analytics();
    std::ofstream out;
    if (!a.path.empty()) out.open(a.path, std::ios::app);
    if (!out) {
        // After the first failure, further events are dropped silently until open clears the flag;
        // neither close nor a later successful write resets it.
        if (!a.reported)
            Log::errorf("analytics: cannot append to {}; events are dropped",
                        a.path.empty() ? "(no data folder)" : a.path);
        a.reported = true;
        return;
    }
    const nlohmann::json line = {
        {"event", name}, {"params", params}, {"time_ms", WallClock::now_ms()}};
    out << line.dump() << '\n';
}

}  // namespace kv
