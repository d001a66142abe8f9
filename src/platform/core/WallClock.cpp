/*
 * Reads the time through the source in the current run state, or from the system clock when none
 * is set, and converts it to milliseconds and text.
 */
#include "platform/core/WallClock.h"

#include "platform/core/RunState.h"

#include <cmath>
#include <ctime>

namespace kv {

WallClock::TimePoint WallClock::now() {
    const auto& source = run_state().wall_source;
    return source ? source() : std::chrono::system_clock::now();
}

int64_t WallClock::now_ms() {
    return to_ms(now());
}

void WallClock::set_source(std::function<TimePoint()> source) {
    RunState& r = run_state();
    r.wall_source = std::move(source);
    // From here advance() does nothing, as a replaced source keeps its own time.
    r.wall_manual = false;
}

void WallClock::start_at(int64_t start_ms) {
    RunState& r = run_state();
    r.wall_start_ms = start_ms;
    r.wall_elapsed = 0.0;
    // Reads the state of the world it was started in, wherever it is called from.
    r.wall_source = [&r] {
        // Rounding happens only on reading, so errors do not add up: 60 frames of 0.0166 s give
        // 996 ms, not 60 times 17.
        return from_ms(r.wall_start_ms + std::llround(r.wall_elapsed * 1000.0));
    };
    r.wall_manual = true;
}

void WallClock::advance(double seconds) {
    RunState& r = run_state();
    if (r.wall_manual) r.wall_elapsed += seconds;
}

int64_t WallClock::to_ms(TimePoint t) {
    // The cast cuts off fractions of a millisecond instead of rounding.
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

WallClock::TimePoint WallClock::from_ms(int64_t ms) {
    return TimePoint(
        std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(ms)));
}

std::string WallClock::format_local(TimePoint t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    // Fills the caller's own tm, not a shared static one as localtime may.
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}

}  // namespace kv
