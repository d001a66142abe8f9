#pragma once
// The bonus level's trace events: the song started, notes and obstacles placed, boxes broken,
// the run won or lost, and the result paid.
#include <string>
#include "game/EngineNames.h"

namespace BonusTrace {
/// "bonus_started": the song's name (its file name without folders) and length.
void started(const AudioSource& song, float length);
void note_placed(int lane, float z);
void obstacle_placed(int lane, float z);
/// "box_broken": the run's coins after the box.
void box_broken(int coins, int boxes);
/// "bonus_result": "win" or "lose", the run's coins and the level clock ("song_time").
void run_over(const std::string& result, int coins, float time);
/// "bonus_paid": the run's coins added and the new total.
void paid(int coins, int total);
}  // namespace BonusTrace
