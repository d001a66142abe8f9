// Whole-app runs are reproducible: the same seed and input write the same trace, byte for byte,
// and another seed plays differently.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>

#include "RunHelpers.h"

namespace {
// One way of playing the app; `{dir}` in the options stands for the test's folder.
struct Play {
    std::string name;
    std::string options;
    std::string must_show;  // a trace event the run must reach for the comparison to mean much
};

const Play kInputScript{"input", "--input {dir}/input.json --seconds 3", "\"scene_loaded\""};
// Menus, names, the reveal and the race.
const Play kWholeApp{"app", "--autoplay --seconds 60", "\"race_result\""};
// Into the second stage: the reveal, placing, collecting, a LeoDu crossing, the opponents.
const Play kRace{"race", "--scene GamePlay --level 6 --autoplay --seconds 25", "\"stage_done\""};

class Runs {
public:
    explicit Runs(std::string dir) : dir_(std::move(dir)) {
        std::ofstream(dir_ + "/input.json")
            << R"({"events": [{"t": 0.2, "key": "n"}, {"t": 0.5, "stick": [0, 1]}, {"frame": 50, "key": "n"}]})";
    }
    // A new run of `play` with `seed`, each on a fresh data folder; returns its trace.
    std::string run(const Play& play, int seed) {
        const std::string tag = play.name + "-" + std::to_string(seed) + "-" + std::to_string(n_++);
        std::string options = play.options;
        for (size_t at; (at = options.find("{dir}")) != std::string::npos;)
            options.replace(at, 5, dir_);
        const std::string trace = dir_ + "/" + tag + ".jsonl";
        EXPECT_EQ(run_kestrovan("--headless --data-dir '" + dir_ + "/" + tag + "' --seed " +
                                std::to_string(seed) + " " + options + " --trace '" + trace + "'"),
                  0);
        return read_file(trace);
    }
    // The first run of `play` with `seed`, made once and kept.
    const std::string& first(const Play& play, int seed) {
        auto key = std::make_pair(play.name, seed);
        auto it = first_.find(key);
        if (it == first_.end()) it = first_.emplace(key, run(play, seed)).first;
        return it->second;
    }

private:
    std::string dir_;
    int n_ = 0;
    std::map<std::pair<std::string, int>, std::string> first_;
};
}  // namespace

TEST(SameSeed, TheSameSeedWritesTheSameTraceAndAnotherSeedADifferentOne) {
    struct Case {
        const Play& play;
        int seed_a;
        int seed_b;
        bool same;
    };
    const Case cases[] = {
        {kInputScript, 7, 7, true},
        {kWholeApp, 11, 11, true},
        {kRace, 3, 3, true},
        {kRace, 3, 4, false},
    };
    const TempDir dir("same-seed");
    Runs runs(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.play.name + " seeds " + std::to_string(c.seed_a) + " and " +
                     std::to_string(c.seed_b));
        const std::string& a = runs.first(c.play, c.seed_a);
        const std::string b = runs.run(c.play, c.seed_b);
        EXPECT_NE(a.find(c.play.must_show), std::string::npos);
        EXPECT_NE(b.find(c.play.must_show), std::string::npos);
        if (c.same) {
            EXPECT_EQ(a, b);
        } else {
            EXPECT_NE(a, b);
        }
    }
}
