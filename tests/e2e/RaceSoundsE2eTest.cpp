// The real app sounds the moments a player waits for: each stage the hero finishes, the race
// won or lost, and each coin the win panel pays. The sound manager held these effects, but
// nothing played them: a race sounded only its pick-ups.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "RunHelpers.h"

namespace race_sounds {
struct Said {
    int frame;
    std::string what;  // a sound's name, or "result:win" / "result:lose", "hero_stage", "paid"
};

// The moments and the effects of a trace's first race, in order (the pick-up chain left out).
std::vector<Said> moments(const std::string& trace) {
    std::vector<Said> out;
    for (const auto& e : trace_events(trace)) {
        const std::string ev = e.value("event", "");
        const int frame = e.value("frame", -1);
        if (ev == "level_changed") break;  // Next: the first race is over
        if (ev == "sound" && e.value("name", "") != "collect_cube")
            out.push_back({frame, e.value("name", "")});
        else if (ev == "race_result")
            out.push_back({frame, "result:" + e.value("result", "")});
        else if (ev == "stage_done" && e.value("racer", "") == "red")
            out.push_back({frame, "hero_stage"});
        else if (ev == "coins_changed" && e.value("by", "") == "win")
            out.push_back({frame, "paid"});
    }
    return out;
}

int count(const std::vector<Said>& s, const std::string& what) {
    int n = 0;
    for (const Said& m : s) n += m.what == what ? 1 : 0;
    return n;
}

// The frame of the first moment `what`, or -1.
int frame_of(const std::vector<Said>& s, const std::string& what) {
    for (const Said& m : s)
        if (m.what == what) return m.frame;
    return -1;
}
}  // namespace race_sounds

// A first start, the bot playing its first race to the win panel's last coin.
TEST(RaceSounds, AWonRaceSoundsEachStageTheWinAndEachCoinPaid) {
    const TempDir dir("sounds_win");
    ASSERT_EQ(
        run_kestrovan("--headless --data-dir '" + dir.path() + "' --seed 2 --autoplay --trace '" +
                      dir.path() + "/t.jsonl' --seconds 75"),
        0);
    const auto said = race_sounds::moments(read_file(dir.path() + "/t.jsonl"));
    ASSERT_EQ(race_sounds::count(said, "result:win"), 1) << "the bot did not win its first race";
    EXPECT_EQ(race_sounds::count(said, "hero_stage"), 3);
    EXPECT_EQ(race_sounds::count(said, "stage_done"), 3);
    for (size_t i = 0; i < said.size(); ++i)
        if (said[i].what == "hero_stage") {
            EXPECT_TRUE(i > 0 && said[i - 1].what == "stage_done" &&
                        said[i - 1].frame == said[i].frame)
                << "no stage sound in frame " << said[i].frame;
        }
    EXPECT_EQ(race_sounds::frame_of(said, "win"), race_sounds::frame_of(said, "result:win"));
    EXPECT_EQ(race_sounds::count(said, "lose"), 0);
    // The panel's five coin icons, one sound each, from the frame the win is paid.
    EXPECT_EQ(race_sounds::count(said, "coin"), 5);
    EXPECT_EQ(race_sounds::frame_of(said, "coin"), race_sounds::frame_of(said, "paid"));
}

// Play is pressed and the stick never touched: an opponent wins.
TEST(RaceSounds, ALostRaceSoundsTheLoss) {
    const TempDir dir("sounds_lose");
    const std::string script = dir.path() + "/idle.json";
    std::ofstream(script) << R"({"events": [
        {"t": 0.5, "pointer": [270, 750], "held": true},
        {"t": 0.6, "pointer": [270, 750], "held": false}]})";
    ASSERT_EQ(run_kestrovan("--headless --data-dir '" + dir.path() +
                            "' --scene GamePlay --seed 2 --input '" + script + "' --trace '" +
                            dir.path() + "/t.jsonl' --seconds 90"),
              0);
    const auto said = race_sounds::moments(read_file(dir.path() + "/t.jsonl"));
    ASSERT_EQ(race_sounds::count(said, "result:lose"), 1)
        << "no opponent won while the hero stood still";
    EXPECT_EQ(race_sounds::frame_of(said, "lose"), race_sounds::frame_of(said, "result:lose"));
    EXPECT_EQ(race_sounds::count(said, "lose"), 1);
    EXPECT_EQ(race_sounds::count(said, "win"), 0);
    EXPECT_EQ(race_sounds::count(said, "stage_done"), 0);
}
