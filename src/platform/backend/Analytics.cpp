#include "platform/backend/Analytics.h"

#include <fstream>

#include "platform/core/Log.h"
#include "platform/core/WallClock.h"

namespace kv {

namespace {
std::string g_path;
bool g_reported = false;  // one error line per run, not one per event
}  // namespace

void Analytics::open(const std::string& data_dir) {
    g_path = data_dir.empty() ? "" : data_dir + "/analytics.jsonl";
    g_reported = false;
}

void Analytics::close() {
    g_path.clear();
}

std::string Analytics::file_path() {
    return g_path;
}

void Analytics::log_event(const std::string& name, const nlohmann::json& params) {
    std::ofstream out;
    if (!g_path.empty()) out.open(g_path, std::ios::app);
    if (!out) {
        if (!g_reported)
            Log::errorf("analytics: cannot append to {}; events are dropped",
                        g_path.empty() ? "(no data folder)" : g_path);
        g_reported = true;
        return;
    }
    const nlohmann::json line = {
        {"event", name}, {"params", params}, {"time_ms", WallClock::now_ms()}};
    out << line.dump() << '\n';
}

}  // namespace kv
