/*
 * Turns the bonus level's happenings into named trace events with small JSON payloads. The
 * functions hold no state, so the order of the lines is the order in which the callers report.
 */
#include "bonus/BonusTrace.h"

#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "game/EngineNames.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Trace.h"

namespace {
// Positions and times rounded to the millimetre and the millisecond, so the lines read well.
double round3(float v) {
    // 12.34567 becomes 12.346. The result stays a double, because 12.346 narrowed to float would
    // be written out with stray digits.
    return std::round(double(v) * 1000.0) / 1000.0;
}
}  // namespace

namespace BonusTrace {
void started(const AudioSource& song, float length) {
    const std::string name =
        song.clip() ? std::filesystem::path(song.clip()->name()).filename().string() : "";
    Trace::event("bonus_started", {{"song", name}, {"length", round3(length)}});
}
void note_placed(int lane, float z) {
    Trace::event("note_placed", {{"lane", lane}, {"z", round3(z)}});
}
void obstacle_placed(int lane, float z) {
    Trace::event("obstacle_placed", {{"lane", lane}, {"z", round3(z)}});
}
void box_broken(int coins, int boxes) {
    Trace::event("box_broken", {{"coins", coins}, {"boxes", boxes}});
}
void run_over(const std::string& result, int coins, float time) {
    Trace::event("bonus_result",
                 {{"result", result}, {"coins", coins}, {"song_time", round3(time)}});
}
void paid(int coins, int total) {
    // With 30 coins earned on top of 100, "coins" is 30 and "coin" is the new total, 130.
    Trace::event("bonus_paid", {{"coins", coins}, {"coin", total}});
    Trace::event("coins_changed", {{"coin", total}, {"paid", coins}, {"by", "bonus"}});
}
}  // namespace BonusTrace
