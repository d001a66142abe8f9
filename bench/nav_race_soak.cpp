// Opponent soak report: the real race scene with the hero left idle, for the race levels of the
// table and a few random ones, so the three opponents race alone to a winner. For each run it
// prints the stage kinds, the winner and when, and the longest time any racing opponent stood
// still (the goal is under 10 game seconds). Run it as
//   build/release/bench/bench_nav_race_soak [seed ...]
#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "flow/StoreKeys.h"
#include "opponents/AiPlayer.h"
#include "platform/store/Prefs.h"
#include "race/ControlGame.h"
#include "race/RegisterGameTypes.h"
#include "race/SubLevelDetails.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {

constexpr int k_max_seconds = 300;
constexpr float k_still = 0.05f;  // moved less than this: standing

int run(int level, uint64_t seed) {
    SceneHarness h(register_game_types, seed);
    if (!h.load_scene("GamePlay")) {
        fmt::print("level {} seed {}: {}\n", level, seed, h.last_error());
        return 1;
    }
    Prefs::set_int(StoreKeys::LEVEL_GENERAL, level);
    h.step(2);
    if (!ControlGame::instance) {
        fmt::print("level {} seed {}: no level controller\n", level, seed);
        return 1;
    }
    std::string kinds;
    for (const auto& s : ControlGame::instance->sublvl)
        kinds += s ? std::to_string(s->indexGround) : "?";
    ControlGame::instance->instantiate_all_dumbels();

    std::map<const AiPlayer*, std::pair<Vec3, double>> since;
    double worst = 0;
    std::string winner = "nobody";
    int frame = 0;
    for (bool over = false; frame < k_max_seconds * 60 && !over; ++frame) {
        h.step();
        const double t = frame / 60.0;
        for (AiPlayer* ai : GameObject::find_objects_of_type<AiPlayer>()) {
            if (!ai->gameRun) {
                over = true;
                if (ai->actual_sub_level >= 3) winner = dumbel_color_name(ai->dumbel_clr);
                continue;
            }
            const Vec3 p = ai->transform()->position();
            auto it = since.find(ai);
            if (it == since.end() || glm::length(p - it->second.first) > k_still)
                since[ai] = {p, t};
            else
                worst = std::max(worst, t - it->second.second);
        }
    }
    fmt::print("level {:2} seed {} kinds {}: {} won at {:.1f} s; longest stand {:.1f} s\n", level,
               seed, kinds, winner, frame / 60.0, worst);
    return winner == "nobody" || worst > 10.0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<uint64_t> seeds;
    for (int i = 1; i < argc; ++i) seeds.push_back(std::strtoull(argv[i], nullptr, 10));
    if (seeds.empty()) seeds = {1, 2};
    int failures = 0;
    for (const uint64_t seed : seeds)
        for (const int level : {0, 1, 3, 4, 6, 7, 9, 10, 12, 13, 14, 15, 16, 18, 19})
            failures += run(level, seed);
    fmt::print("{} run(s) without a winner or with an opponent standing over 10 s\n", failures);
    return failures == 0 ? 0 : 1;
}
