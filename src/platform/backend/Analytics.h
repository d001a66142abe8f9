#pragma once
// Analytics: events appended as JSON lines to analytics.jsonl in the data folder, one line per
// event: {"event": name, "params": {...}, "time_ms": Unix milliseconds}.
#include <nlohmann/json.hpp>

#include <string>

namespace kv {

class Analytics {
public:
    /// The predefined event of a player's login.
    static constexpr const char* kEventLogin = "login";

    static void open(const std::string& data_dir);
    static void close();
    /// Appends one event. Before open, or when the file cannot be written, one error line.
    static void log_event(const std::string& name,
                          const nlohmann::json& params = nlohmann::json::object());
    /// The events file of the open data folder.
    static std::string file_path();
};

}  // namespace kv
