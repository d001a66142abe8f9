// Race table: for every level of the level table and seeds 1 to 10, the race the autoplay bot
// plays (its time and who won) beside the race the opponents run alone with the hero standing
// still (the best opponent's time), and their ratio, in game seconds. The pace goal: the bot
// wins every race and the best opponent finishes within 1.4 times the bot's time. Beside them,
// for the race alone, each opponent's drain rate and how many times it set off for its piece
// (three when it never runs short of mass): a trip more is a tour more. Run it as
//   build/release/bench/bench_race_table [first_seed last_seed [level,level,...]]
// with the levels as shown (1-based; all of the table's levels by default). It exits with 1
// when a row misses the goal.
#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>

#include "race/LevelTable.h"
#include "support/RaceRun.h"

using namespace kv;

int main(int argc, char** argv) {
    const uint64_t first = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1;
    const uint64_t last = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10;
    std::vector<int> only;  // shown levels
    if (argc > 3) {
        std::stringstream list(argv[3]);
        for (std::string item; std::getline(list, item, ',');) only.push_back(std::atoi(item.c_str()));
    }
    constexpr double kGoal = 1.4;
    int misses = 0;
    fmt::print(
        "| level | kinds | seed | bot s | winner | best opponent s | ratio | last-stage spread s "
        "| drain/trips alone |\n");
    fmt::print("|---|---|---|---|---|---|---|---|---|\n");
    // The rows, read through a harness so the assets folder is the game's.
    std::vector<int> levels;
    {
        SceneHarness h(register_game_types);
        for (const LevelTable::Row& row : LevelTable::get().rows)
            if (only.empty() || std::find(only.begin(), only.end(), row.level + 1) != only.end())
                levels.push_back(row.level);
    }
    double worst = 0.0, best = 1e9;
    for (const int level : levels) {
        for (uint64_t seed = first; seed <= last; ++seed) {
            const race_run::Result bot = race_run::run(level, seed, true);
            const race_run::Result alone = race_run::run(level, seed, false);
            const double ratio = bot.race_seconds > 0 && alone.winner != "nobody"
                                     ? alone.race_seconds / bot.race_seconds
                                     : 0.0;
            double lo = 1e9, hi = -1.0;
            for (double t : alone.last_stage_at)
                if (t >= 0) lo = std::min(lo, t), hi = std::max(hi, t);
            const bool ok = bot.winner == "red" && ratio > 0 && ratio <= kGoal;
            misses += ok ? 0 : 1;
            if (ratio > 0) worst = std::max(worst, ratio), best = std::min(best, ratio);
            std::string racers;
            for (size_t i = 0; i < alone.colour.size(); ++i)
                racers += fmt::format("{}{} {:.0f}/{}", i ? ", " : "", alone.colour[i],
                                      alone.drain[i], alone.trips[i]);
            fmt::print("| {} | {} | {} | {:.1f} | {} | {:.1f} ({}) | {:.2f} | {} | {} |{}\n",
                       level + 1, bot.kinds, seed, bot.race_seconds, bot.winner,
                       alone.race_seconds, alone.winner, ratio,
                       hi >= 0 ? fmt::format("{:.1f}", hi - lo) : "-", racers, ok ? "" : " MISS");
            std::fflush(stdout);
        }
    }
    fmt::print("\nratio from {:.2f} to {:.2f}; {} row(s) miss the goal (bot wins, ratio <= {})\n",
               best, worst, misses, kGoal);
    return misses == 0 ? 0 : 1;
}
