#pragma once
// LogLines: collects the lines logged while it lives (or until stop()), at or above a level, and
// keeps them off stderr, for tests that read what the code logs or provoke errors on purpose.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Log.h"

class LogLines {
public:
    std::vector<std::string> lines;   // every kept line, in order
    std::vector<std::string> infos;   // the kept information and warning lines
    std::vector<std::string> errors;  // the kept error lines

    /// Keeps the lines of `lowest` and the levels above it.
    explicit LogLines(kv::LogLevel lowest = kv::LogLevel::info) {
        if (quiet_count()++ == 0) Log::set_stderr_enabled(false);
        Log::flush_repeats();  // each test sees its lines from the first one on
        sink_ = Log::add_sink([this, lowest](kv::LogLevel level, std::string_view line) {
            if (level < lowest) return;
            lines.emplace_back(line);
            (level == kv::LogLevel::error ? errors : infos).emplace_back(line);
        });
    }
    ~LogLines() { stop(); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    /// Stops collecting (what was kept stays) and gives stderr back.
    void stop() {
        if (sink_ < 0) return;
        Log::remove_sink(sink_);
        sink_ = -1;
        if (--quiet_count() == 0) Log::set_stderr_enabled(true);
    }
    void clear() {
        lines.clear();
        infos.clear();
        errors.clear();
    }
    /// Kept lines equal to `line`.
    int count(const std::string& line) const {
        return int(std::count(lines.begin(), lines.end(), line));
    }
    /// Information lines that start with `prefix`.
    int count_info(const std::string& prefix) const {
        return int(std::count_if(infos.begin(), infos.end(),
                                 [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
    /// True if an information line contains `part`.
    bool has_info(const std::string& part) const {
        return std::any_of(infos.begin(), infos.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }

    /// The kept lines, one per line, for failure messages.
    std::string text() const {
        std::string out;
        for (const std::string& l : lines) out += l + "\n";
        return out;
    }

private:
    // Captures may nest; stderr comes back when the last one ends.
    static int& quiet_count() {
        static int n = 0;
        return n;
    }
    int sink_ = -1;
};
