#pragma once
// The clock and time stamps of the race-end ad pacing. Stamps are local time written
// "yyyy-MM-dd hh:mm:ss tt" (12-hour clock, "AM"/"PM"), e.g. "2026-03-07 09:05:00 PM", and read
// back exactly: anything else does not parse.
//
// The clock is the device's local time (LocalClock): a stamp written now reads "now" in the next
// run of the app. Headless runs follow the game clock from their start, so they repeat exactly.
//
// A stored stamp that cannot be trusted (empty, unreadable, or more than a day ahead of now: the
// device clock was wrong when it was written) is renewed to now, showing nothing, so the pacing
// carries on instead of stopping for good.
#include <ctime>
#include <functional>
#include <optional>
#include <string>

namespace AdPacing {
/// The race-end interval between two interstitials, in seconds.
inline constexpr double kRaceEndInterval = 30.0;
/// A stamp further ahead of now than this was written by a wrong clock.
inline constexpr double kMostAhead = 24.0 * 3600.0;

/// The pacing clock's time now, in whole seconds since the epoch.
std::time_t now();
/// Replaces the clock (tests); an empty function restores the default clock.
void set_clock(std::function<std::time_t()> clock);

/// Formats a time as a local-time stamp.
std::string format_stamp(std::time_t t);
/// Parses a stamp written by format_stamp; nothing when the text is not exactly such a stamp.
std::optional<std::time_t> parse_stamp(const std::string& text);
}  // namespace AdPacing
