#pragma once
// Trace: one JSON line per notable event (scene loaded, stage done, race won or lost, coins
// changed, ad shown, every log line). A line holds the frame number, the game time and the
// event's fields, and nothing that varies between two runs with the same seed and input.
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace kv {

class Trace {
public:
    /// Starts writing to `path` (truncates); also records every log line.
    static bool open(const std::string& path);
    static void close();
    static bool is_open();
    /// Writes one event with its fields (an object; may be empty).
    static void event(const std::string& name, const nlohmann::json& fields);
    /// Writes one event without fields.
    static void event(const std::string& name);
};

}  // namespace kv
