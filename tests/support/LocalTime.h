#pragma once
// Local calendar times for tests of clocks (the zone is the process's TZ).
#include <ctime>

/// The time_t of a local date and time; daylight saving as the zone has it on that date.
inline std::time_t local_time(int y, int mo, int d, int h, int mi, int s = 0) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}
