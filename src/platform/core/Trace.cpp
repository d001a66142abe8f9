#include "platform/core/Trace.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace kv {

namespace {
std::FILE* g_file = nullptr;
int g_sink = 0;
bool g_in_log = false;
}  // namespace

bool Trace::open(const std::string& path) {
    close();
    g_file = std::fopen(path.c_str(), "w");
    if (!g_file) {
        Log::errorf("cannot write the trace file {}", path);
        return false;
    }
    g_sink = Log::add_sink([](LogLevel level, std::string_view line) {
        if (g_in_log) return;
        g_in_log = true;
        const char* name = level == LogLevel::error     ? "error"
                           : level == LogLevel::warning ? "warning"
                                                        : "info";
        event("log", {{"level", name},
                      {"text", std::string(line)}});
        g_in_log = false;
    });
    return true;
}

void Trace::close() {
    if (g_sink) Log::remove_sink(g_sink);
    g_sink = 0;
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

bool Trace::is_open() {
    return g_file != nullptr;
}

void Trace::event(const std::string& name, const nlohmann::json& fields) {
    if (!g_file) return;
    nlohmann::ordered_json line;
    line["frame"] = Time::frame_count();
    // Rounded so that the text stays identical across runs and platforms.
    line["time"] = double(int64_t(Time::time() * 1000.0 + 0.5)) / 1000.0;
    line["event"] = name;
    // The trace owns frame, time and the event's name; a field of the same name cannot
    // overwrite them (one time format in every line).
    if (fields.is_object())
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (it.key() != "frame" && it.key() != "time" && it.key() != "event")
                line[it.key()] = it.value();
    // Damaged data (a stored value, a file's name) may hold bytes that are not UTF-8: they are
    // replaced, never allowed to abort the run.
    const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fputs(text.c_str(), g_file);
    std::fputc('\n', g_file);
    std::fflush(g_file);
}

void Trace::event(const std::string& name) {
    event(name, nlohmann::json::object());
}

}  // namespace kv
