#include "platform/core/WallClock.h"

#include <cmath>
#include <ctime>

WallClock::TimePoint WallClock::now() {
    return source_ ? source_() : std::chrono::system_clock::now();
}

int64_t WallClock::now_ms() {
    return to_ms(now());
}

void WallClock::set_source(std::function<TimePoint()> source) {
    source_ = std::move(source);
    manual_ = false;
}

void WallClock::start_at(int64_t start_ms) {
    manual_start_ms_ = start_ms;
    manual_elapsed_ = 0.0;
    source_ = [] { return from_ms(manual_start_ms_ + std::llround(manual_elapsed_ * 1000.0)); };
    manual_ = true;
}

void WallClock::advance(double seconds) {
    if (manual_) manual_elapsed_ += seconds;
}

int64_t WallClock::to_ms(TimePoint t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

WallClock::TimePoint WallClock::from_ms(int64_t ms) {
    return TimePoint(
        std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(ms)));
}

std::string WallClock::format_local(TimePoint t) {
    const std::time_t tt = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    localtime_r(&tt, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
    return buf;
}
