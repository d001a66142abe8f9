#pragma once
// ErrorLines: collects the error lines logged while it lives, and keeps them off stderr, for
// tests that provoke errors on purpose.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Log.h"

struct ErrorLines {
    std::vector<std::string> lines;

    ErrorLines() {
        Log::set_stderr_enabled(false);
        Log::flush_repeats();  // each test sees its lines from the first one on
        sink_ = Log::add_sink([this](LogLevel level, std::string_view line) {
            if (level == LogLevel::error) lines.emplace_back(line);
        });
    }
    ~ErrorLines() {
        Log::remove_sink(sink_);
        Log::set_stderr_enabled(true);
    }
    ErrorLines(const ErrorLines&) = delete;
    ErrorLines& operator=(const ErrorLines&) = delete;

private:
    int sink_ = 0;
};
