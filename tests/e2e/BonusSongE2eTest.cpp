// The music level headless: the song is decoded on the game clock, so two runs with the same
// seed lay the same chart and write the same trace; and the chart follows our song, sparse where
// the kick and bass are loud and dense over its quiet bars.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "RunHelpers.h"

namespace {

std::vector<float> note_depths(const std::string& trace) {
    std::vector<float> z;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("event", "") == "note_placed") z.push_back(j.value("z", 0.0f));
    }
    return z;
}

}  // namespace

TEST(BonusSong, SameSeedLaysTheSameChartFromTheSongEveryRun) {
    const std::string d = fresh_dir("bonus-song");
    for (int run = 0; run < 2; ++run) {
        const std::string n = std::to_string(run);
        ASSERT_EQ(run_kestrovan("--headless --data-dir " + d + "/data" + n +
                                " --scene LevelBonus --level 2 --autoplay --seed 1 --seconds 50"
                                " --trace " + d + "/t" + n + ".json"),
                  0);
    }
    const std::string a = read_file(d + "/t0.json");
    EXPECT_EQ(a, read_file(d + "/t1.json"));
    EXPECT_NE(a.find(R"("song":"bonus_song.ogg")"), std::string::npos);
    std::vector<float> z = note_depths(a);
    ASSERT_GT(z.size(), 30u);
    // After the first stretch of four notes, the spacing comes from the spectrum: the cap of
    // 3.0 while bin 0 is loud, and close notes over the quiet bars (36 s to 44 s).
    int capped = 0, close = 0;
    for (size_t i = 5; i < z.size(); ++i) {
        float gap = z[i] - z[i - 1];
        EXPECT_GE(gap, 0.7f - 1e-3f);
        EXPECT_LE(gap, 3.0f + 1e-3f);
        if (gap > 2.99f) ++capped;
        if (gap < 1.5f) ++close;
    }
    EXPECT_GT(capped, 10);
    EXPECT_GE(close, 3);
}
