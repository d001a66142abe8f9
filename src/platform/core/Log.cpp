/*
 * Lines, plain or formatted, pass through write_kind(), which counts them by kind and drops most
 * repeats, and then write(), which repairs the bytes and hands the line to standard error, the
 * file and the sinks. The methods share one LogState, used under its mutex. Counting and writing
 * lock separately, so lines from two threads may come out in another order than they were counted.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

namespace kv {

namespace {
struct LogState {
    std::recursive_mutex mutex;
    std::FILE* file = nullptr;
    std::string path;
    // Counted here, not asked of the disk for each line: open_file() sets it and write() adds to
    // it.
    int64_t file_bytes = 0;
    std::map<int, Log::Sink> sinks;
    int next_id = 1;
    bool to_stderr = true;
    bool verbose = false;
    // std::less<> lets find() take a string_view without building a string.
    std::map<std::string, int64_t, std::less<>> repeats;  // lines seen per format
};
// Built on first use, so that logging also works while other statics are being initialised.
LogState& state() {
    static LogState s;
    return s;
}

// Keeps the file below its cap: the full file becomes "<file>.1" (replacing an older one).
void rotate_if_full(LogState& s, size_t next_line) {
    // Needs the lock held. The cap itself is allowed: with 1048500 bytes in the file, a line of 76
    // still fits and one of 77 rotates it.
    if (!s.file || s.file_bytes + int64_t(next_line) <= Log::kMaxFileBytes) return;
    // Closed before the rename, since Windows may refuse to rename an open file.
    std::fclose(s.file);
    std::error_code ec;
    std::filesystem::rename(s.path, s.path + ".1", ec);
    // If the rename failed, the full file is still there, and "w" empties it to keep the cap at
    // the cost of its lines. Otherwise "a" creates a new one.
    s.file = std::fopen(s.path.c_str(), ec ? "w" : "a");
    s.file_bytes = 0;
}

void write(LogLevel level, std::string_view raw) {
    auto& s = state();
    const std::string line = Log::valid_utf8(raw);
    std::map<int, Log::Sink> sinks;
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        const char* prefix = level == LogLevel::error     ? "[error] "
                             : level == LogLevel::warning ? "[warning] "
                                                          : "";
        // This filter is for standard error alone; the file and the sinks get information lines
        // too.
        if (s.to_stderr && (level != LogLevel::info || s.verbose))
            std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
        if (s.file) {
            const std::string text = prefix + line + "\n";
            rotate_if_full(s, text.size());
            // Tested again because the rotation may have failed to reopen the file.
            if (s.file) {
                std::fputs(text.c_str(), s.file);
                std::fflush(s.file);
                s.file_bytes += int64_t(text.size());
            }
        }
        // The sinks run on a copy, outside the lock, so a sink may add or remove sinks without
        // upsetting the loop. One removed by another thread meanwhile can still get this line.
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(level, line);
}

// Length of the UTF-8 sequence starting at text[i], or 0 when it is not a valid one.
size_t utf8_sequence(std::string_view text, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    size_t n = 0;
    uint32_t cp = 0;
    if ((c & 0xe0) == 0xc0) {
        n = 2;
        cp = c & 0x1f;
    } else if ((c & 0xf0) == 0xe0) {
        n = 3;
        cp = c & 0x0f;
    } else if ((c & 0xf8) == 0xf0) {
        n = 4;
        cp = c & 0x07;
    } else {
        return 0;
    }
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xc0) != 0x80) return 0;
        // Each continuation byte adds six bits: for c3 a9, cp starts at 0x03 and becomes 0xe9.
        cp = (cp << 6) | (b(i + k) & 0x3f);
    }
    // Indexed by length: the smallest code point that needs n bytes. The pair c0 80 decodes to 0,
    // below 0x80, and is refused as overlong; so are surrogates and values past 0x10ffff.
    const uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return n;
}
}  // namespace

std::string Log::valid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8_sequence(text, i);
        if (n == 0) {
            // Only one byte is skipped, so a good character right after a bad byte survives.
            out += "\xef\xbf\xbd";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string Log::cut_value(std::string_view value) {
    // The limit counts bytes. If a three-byte character fills bytes 199 to 201, value[200] is a
    // continuation byte, end steps back to 199 and the whole character is left out.
    if (value.size() <= kMaxValueChars) return std::string(value);
    // Cut on a character boundary, so that the cut itself leaves no broken sequence.
    size_t end = kMaxValueChars;
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xc0) == 0x80) --end;
    return fmt::format("{}... ({} bytes in all)", value.substr(0, end), value.size());
}

// A plain line is its own kind, so only identical lines fold together.
void Log::info(std::string_view line) {
    write_kind(LogLevel::info, line, std::string(line));
}
void Log::warning(std::string_view line) {
    write_kind(LogLevel::warning, line, std::string(line));
}
void Log::error(std::string_view line) {
    write_kind(LogLevel::error, line, std::string(line));
}

void Log::write_kind(LogLevel level, std::string_view kind, std::string line) {
    auto& s = state();
    int64_t seen = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        auto it = s.repeats.find(kind);
        if (it == s.repeats.end()) it = s.repeats.emplace(std::string(kind), 0).first;
        seen = ++it->second;
    }
    if (seen <= kRepeatsShown) {
        // Values were cut before formatting, so a line is cut again only past 800 bytes.
        write(level, line.size() > 4 * kMaxValueChars ? cut_value(line) : line);
        return;
    }
    // Past the first few, one line at each power of ten says how many there were so far.
    int64_t p = kRepeatsShown;
    while (p < seen) p *= 10;
    // At 100 seen, p stops at 100 and the count is written; at 150 it runs on to 1000 and nothing
    // is.
    if (p == seen)
        write(level, fmt::format("{} lines like this so far (the rest are counted, not shown): {}",
                                 seen, cut_value(line)));
}

void Log::flush_repeats() {
    auto& s = state();
    std::map<std::string, int64_t, std::less<>> repeats;
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        // The swap restarts the counts. The totals go straight to write(), so they are not counted
        // themselves.
        repeats.swap(s.repeats);
    }
    for (auto& [kind, seen] : repeats)
        if (seen > kRepeatsShown)
            write(LogLevel::info, fmt::format("{} lines in all like: {}", seen, cut_value(kind)));
}

void Log::open_file(const std::string& path) {
    // Must come before the file is closed, or the totals would miss it.
    if (path.empty()) flush_repeats();
    auto& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.path = path;
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    s.file_bytes = 0;
    if (s.file) {
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        // What an existing file already holds counts toward the cap.
        if (!ec) s.file_bytes = int64_t(size);
    }
}

int Log::add_sink(Sink sink) {
    auto& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sinks[s.next_id] = std::move(sink);
    return s.next_id++;
}

void Log::remove_sink(int id) {
    auto& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // An unknown id removes nothing.
    s.sinks.erase(id);
}

void Log::set_stderr_enabled(bool enabled) {
    auto& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.to_stderr = enabled;
}

void Log::set_verbose(bool verbose) {
    auto& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.verbose = verbose;
}

}  // namespace kv
