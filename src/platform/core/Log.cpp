#include "platform/core/Log.h"

#include <cstdio>
#include <map>
#include <mutex>

namespace {
struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::map<int, Log::Sink> sinks;
    int next_id = 1;
    bool to_stderr = true;
    bool verbose = false;
};
LogState& state() {
    static LogState s;
    return s;
}

void write(LogLevel level, std::string_view line) {
    auto& s = state();
    std::map<int, Log::Sink> sinks;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        const char* prefix = level == LogLevel::error     ? "[error] "
                             : level == LogLevel::warning ? "[warning] "
                                                          : "";
        if (s.to_stderr && (level != LogLevel::info || s.verbose))
            std::fprintf(stderr, "%s%.*s\n", prefix, int(line.size()), line.data());
        if (s.file) {
            std::fprintf(s.file, "%s%.*s\n", prefix, int(line.size()), line.data());
            std::fflush(s.file);
        }
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(level, line);
}
}  // namespace

void Log::info(std::string_view line) {
    write(LogLevel::info, line);
}
void Log::warning(std::string_view line) {
    write(LogLevel::warning, line);
}
void Log::error(std::string_view line) {
    write(LogLevel::error, line);
}

void Log::open_file(const std::string& path) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

int Log::add_sink(Sink sink) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks[s.next_id] = std::move(sink);
    return s.next_id++;
}

void Log::remove_sink(int id) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.sinks.erase(id);
}

void Log::set_stderr_enabled(bool enabled) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.to_stderr = enabled;
}

void Log::set_verbose(bool verbose) {
    auto& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.verbose = verbose;
}
