#pragma once
// The debug log: information, warning and error lines. Each line goes to the log file in the
// data folder (once one is opened) and to every registered sink (the trace). Standard error shows
// warnings and errors only, unless verbose output is on: the game's debug chatter stays off the
// terminal.
//
// The log protects itself from damaged data: bytes that are not UTF-8 are replaced, a formatted
// value is cut after kMaxValueChars characters, lines of one kind (one format) past the first
// kRepeatsShown are folded into a count, and the file is rotated to "<file>.1" past kMaxFileBytes.
#include <fmt/format.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace kv {

enum class LogLevel { info, warning, error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;
    static constexpr size_t kMaxValueChars = 200;
    static constexpr int kRepeatsShown = 10;
    static constexpr int64_t kMaxFileBytes = 1 << 20;

    /// Writes one information line.
    static void info(std::string_view line);
    /// Writes one warning line (something the person at the terminal should know).
    static void warning(std::string_view line);
    /// Writes one error line.
    static void error(std::string_view line);
    /// Formats and writes one information line; lines of the same format fold into a count.
    template <typename... A>
    static void infof(fmt::format_string<A...> f, A&&... a) {
        const fmt::string_view format = f;
        write_kind(LogLevel::info, std::string_view(format.data(), format.size()),
                   fmt::vformat(format, fmt::make_format_args(cut(std::forward<A>(a))...)));
    }
    /// Formats and writes one warning line; lines of the same format fold into a count.
    template <typename... A>
    static void warningf(fmt::format_string<A...> f, A&&... a) {
        const fmt::string_view format = f;
        write_kind(LogLevel::warning, std::string_view(format.data(), format.size()),
                   fmt::vformat(format, fmt::make_format_args(cut(std::forward<A>(a))...)));
    }
    /// Formats and writes one error line; lines of the same format fold into a count.
    template <typename... A>
    static void errorf(fmt::format_string<A...> f, A&&... a) {
        const fmt::string_view format = f;
        write_kind(LogLevel::error, std::string_view(format.data(), format.size()),
                   fmt::vformat(format, fmt::make_format_args(cut(std::forward<A>(a))...)));
    }
    /// Appends every later line to this file (the data folder's log); empty path closes it, after
    /// writing how many lines of each folded kind were left out.
    static void open_file(const std::string& path);
    /// Adds a sink that sees every line; returns an id for remove_sink.
    static int add_sink(Sink sink);
    static void remove_sink(int id);
    /// Silences standard error (tests that provoke errors on purpose).
    static void set_stderr_enabled(bool enabled);
    /// Also shows information lines on standard error (--verbose).
    static void set_verbose(bool verbose);
    /// Forgets the counts of folded kinds, writing their totals first (a new run, or a test).
    static void flush_repeats();

    /// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
    static std::string valid_utf8(std::string_view text);
    /// A value as the log shows it: cut after kMaxValueChars characters, with the full length.
    static std::string cut_value(std::string_view value);

private:
    static void write_kind(LogLevel level, std::string_view kind, std::string line);

    // Long texts are cut before formatting; every other argument passes through unchanged.
    template <typename T>
    static decltype(auto) cut(T&& v) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view> ||
                      std::is_same_v<D, const char*> || std::is_same_v<D, char*>)
            return cut_value(std::string_view(v));
        else
            return std::forward<T>(v);
    }
};

}  // namespace kv
