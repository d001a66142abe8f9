#pragma once
// ErrorLines: the error lines logged while it lives, kept off stderr (a LogLines for errors).
#include <string>
#include <vector>

#include "support/LogLines.h"

struct ErrorLines : private LogLines {
    std::vector<std::string>& lines = errors;

    ErrorLines() : LogLines(kv::LogLevel::error) {}
    using LogLines::stop;
    using LogLines::text;
};
