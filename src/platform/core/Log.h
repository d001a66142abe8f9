#pragma once
// The debug log: information, warning and error lines. Each line goes to the log file in the
// data folder (once one is opened) and to every registered sink (the trace). Standard error shows
// warnings and errors only, unless verbose output is on: the game's debug chatter stays off the
// terminal.
#include <fmt/format.h>

#include <functional>
#include <string>
#include <string_view>

enum class LogLevel { info, warning, error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes one information line.
    static void info(std::string_view line);
    /// Writes one warning line (something the person at the terminal should know).
    static void warning(std::string_view line);
    /// Writes one error line.
    static void error(std::string_view line);
    /// Formats and writes one information line.
    template <typename... A>
    static void infof(fmt::format_string<A...> f, A&&... a) {
        info(fmt::format(f, std::forward<A>(a)...));
    }
    /// Formats and writes one warning line.
    template <typename... A>
    static void warningf(fmt::format_string<A...> f, A&&... a) {
        warning(fmt::format(f, std::forward<A>(a)...));
    }
    /// Formats and writes one error line.
    template <typename... A>
    static void errorf(fmt::format_string<A...> f, A&&... a) {
        error(fmt::format(f, std::forward<A>(a)...));
    }
    /// Appends every later line to this file (the data folder's log); empty path closes it.
    static void open_file(const std::string& path);
    /// Adds a sink that sees every line; returns an id for remove_sink.
    static int add_sink(Sink sink);
    static void remove_sink(int id);
    /// Silences standard error (tests that provoke errors on purpose).
    static void set_stderr_enabled(bool enabled);
    /// Also shows information lines on standard error (--verbose).
    static void set_verbose(bool verbose);
};
