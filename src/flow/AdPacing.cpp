/*
 * Converts whole-second times to fixed-width local stamps and back, and supplies the current time
 * from a replaceable clock. format_stamp and parse_stamp must agree on the 22-character layout,
 * because the parser finds each number by its position. The replacement clock is one function
 * object shared by now and set_clock.
 */
#include "flow/AdPacing.h"

#include <fmt/format.h>

#include <cmath>

#include "game/EngineNames.h"
#include "platform/core/LocalClock.h"

namespace AdPacing {
namespace {
std::function<std::time_t()>& override_clock() {
    static std::function<std::time_t()> c;
    return c;
}

// Checks no bounds, so the caller must have verified the length of s first.
bool digits(const std::string& s, size_t at, size_t n, int& out) {
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}
}  // namespace

std::time_t now() {
    if (override_clock()) return override_clock()();
    return LocalClock::now();
}

void set_clock(std::function<std::time_t()> clock) {
    override_clock() = std::move(clock);
}

std::string format_stamp(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    // Hours 0 and 12 both leave 0 here and are written as 12, told apart by AM and PM; 21 becomes
    // 09 PM.
    int hour12 = tm.tm_hour % 12;
    if (hour12 == 0) hour12 = 12;
    return fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d} {}", tm.tm_year + 1900,
                       tm.tm_mon + 1, tm.tm_mday, hour12, tm.tm_min, tm.tm_sec,
                       tm.tm_hour < 12 ? "AM" : "PM");
}

std::optional<std::time_t> parse_stamp(const std::string& s) {
    // yyyy-MM-dd hh:mm:ss tt
    // 0123456789012345678901
    if (s.size() != 22 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' ||
        s[16] != ':' || s[19] != ' ')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!digits(s, 0, 4, year) || !digits(s, 5, 2, month) || !digits(s, 8, 2, day) ||
        !digits(s, 11, 2, hour) || !digits(s, 14, 2, minute) || !digits(s, 17, 2, second))
        return std::nullopt;
    const std::string tt = s.substr(20);
    if (tt != "AM" && tt != "PM") return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 1 || hour > 12 || minute > 59 ||
        second > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    // 12 wraps to 0 before the PM half-day is added: 12 AM gives 0, 12 PM gives 12, 09 PM gives
    // 21.
    tm.tm_hour = hour % 12 + (tt == "PM" ? 12 : 0);
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime work out whether daylight saving applies on that date; 0 would read a summer
    // stamp as standard time.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == std::time_t(-1)) return std::nullopt;
    // A day past the month's end (31 April) comes back normalised into the next month.
    if (tm.tm_mday != day || tm.tm_mon != month - 1) return std::nullopt;
    return t;
}
}  // namespace AdPacing
