#pragma once
// WallClock: the real time of day, for what must outlive a run of the app (reminders, fetch times,
// throttling). Game code that measures play uses Time instead. Tests and replayable runs replace
// the source: a fixed function, or a start time that then moves with the frames, so a headless
// run with the same settings sees the same times. The source is the current world's.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace kv {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// The current time (the system clock unless a source is set).
    static TimePoint now();
    /// Milliseconds since the Unix epoch of `now()`.
    static int64_t now_ms();
    /// Replaces the source (empty: the system clock again).
    static void set_source(std::function<TimePoint()> source);
    /// The clock starts at `start_ms` (Unix epoch, milliseconds) and then moves only by
    /// advance(): the app advances it by every frame's length, paused frames included.
    static void start_at(int64_t start_ms);
    /// Moves a clock made by start_at (does nothing to the system clock).
    static void advance(double seconds);

    /// A time as the local clock reads it, "yyyy-mm-dd hh:mm:ss".
    static std::string format_local(TimePoint t);

    static int64_t to_ms(TimePoint t);
    static TimePoint from_ms(int64_t ms);
};

}  // namespace kv
