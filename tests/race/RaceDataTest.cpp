// The race's data files: the tuning and the level table as committed, and what a bad file does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/core/Assets.h"
#include "race/ConstaneGame.h"
#include "race/LevelTable.h"
#include "race/RaceTuning.h"
#include "support/ErrorLines.h"
#include "support/PerTestDir.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
using C = ConstaneGame;

// Replaces any file of that name and returns the joined path, so a call can stand directly in a
// list of paths to load. The folder must already exist.
std::string write(const std::string& dir, const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream would still be open when the return value is built.
    std::ofstream(path) << text;
    return path;
}
}  // namespace

TEST(RaceData, CommittedFilesLoadWithoutAnErrorLine) {
    SceneHarness h;  // sets the assets folder as the game does
    // An earlier test in the same process may have loaded these files. Without clearing both
    // caches, get() could hand back the kept copy, and the error check below would pass without a
    // load having happened.
    Assets::clear_cache<RaceTuning>();
    Assets::clear_cache<LevelTable>();
    // Must exist before the two get() calls, since they do the loading whose error lines it
    // collects.
    ErrorLines errors;
    const RaceTuning& t = RaceTuning::get();
    const LevelTable& levels = LevelTable::get();
    EXPECT_TRUE(errors.lines.empty()) << errors.text();
    EXPECT_EQ(t.stages_to_win, 3);
    EXPECT_FLOAT_EQ(t.min_model_scale, 5.5f);
    EXPECT_FLOAT_EQ(t.full_model_scale, 7.0f);
    // find() gives a null pointer for a level without a row, so this has to stop the test before
    // the next line dereferences the result.
    ASSERT_NE(levels.find(13), nullptr);
    EXPECT_EQ(levels.find(13)->kinds, (std::array<int, 3>{C::IS_SKATES, C::IS_ROOF, C::IS_STILTS}));
    EXPECT_EQ(levels.find(2), nullptr) << "a music level has no race row";
    EXPECT_TRUE(levels.find(4)->swing);
    EXPECT_FALSE(levels.find(0)->swing);
}

TEST(RaceData, PartialTuningKeepsTheBuiltInValuesOfWhatItLeavesOut) {
    // Each section names just one of its keys. The limits are still checked after merging with the
    // built-in values, so the 12 given here has to stay at or above the built-in minimum carry
    // speed.
    auto t = RaceTuning::parse(R"({"carry": {"max_speed": 12}, "opponents": {"drain_max": 6}})",
                               "t.json");
    ASSERT_TRUE(t) << t.error();
    EXPECT_FLOAT_EQ(t->max_carry_speed, 12.0f);
    EXPECT_EQ(t->drain_max, 6);
    // Compared with a default-built RaceTuning and not with a literal, so a change of the built-in
    // values does not break this test.
    EXPECT_FLOAT_EQ(t->min_carry_speed, RaceTuning{}.min_carry_speed);
    EXPECT_EQ(t->stages_to_win, RaceTuning{}.stages_to_win);
}

// Each bad tuning file is refused with a line naming the file and what is wrong.
TEST(RaceData, BadTuningIsRefusedWithItsReason) {
    // Several cases are wrong only against a built-in value: min_speed 30 is refused because the
    // maximum left out stays below it. Misspelt keys are refused too, not skipped, and 3000000000
    // is beyond the 2147483647 a signed 32-bit integer can hold.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"{", "t.json"},
        {"[1, 2]", "expected an object"},
        {R"({"mass": 3})", "'mass'"},
        {R"({"masss": {}})", "'masss'"},
        {R"({"mass": {"min_model_scale": "big"}})", "mass.min_model_scale"},
        {R"({"mass": {"full_modell_scale": 7}})", "full_modell_scale"},
        {R"({"carry": {"min_speed": 30}})", "min_speed is above"},
        {R"({"carry": {"max_speed": -1}})", "not above 0"},
        {R"({"crossings": {"leap": -2}})", "below 0"},
        {R"({"opponents": {"stages_to_win": 0}})", "stages_to_win"},
        {R"({"opponents": {"drain_min": 5}})", "drain_min"},
        {R"({"hero": {"refill_dumbbells": 3000000000}})", "refill_dumbbells"},
        {R"({"hero": {"push_hold_degrees": 90}})", "push_hold_degrees"},
        {R"({"hero": {"push_centre_speed": -1}})", "below 0"},
    };
    for (const auto& c : cases) {
        auto t = RaceTuning::parse(c.text, "t.json");
        // Has to stop the test on an accepted file, because error() is meaningful only when
        // parsing was refused.
        ASSERT_FALSE(t) << c.text;
        EXPECT_NE(t.error().find(c.says), std::string::npos) << c.text << ": " << t.error();
        EXPECT_NE(t.error().find("t.json"), std::string::npos) << t.error();
    }
}

TEST(RaceData, ABadOrMissingFileGivesOneErrorLineAndTheBuiltInValues) {
    const std::string dir = per_test_dir("race-data");
    // The list is built before the first pass, so the bad file is on disk by then. The second path
    // is not written at all and stands for the missing file.
    for (const std::string& path :
         {write(dir, "tuning.json", R"({"carry": {"min_speed": 30}})"), dir + "/none.json"}) {
        // Made anew on each pass, so the count of one below belongs to this path alone.
        ErrorLines errors;
        // Unlike parse(), load_asset() still succeeds on a file that is refused or absent. It
        // reports the problem once and returns usable values, and the refused minimum of 30 must
        // not show up in them.
        auto t = RaceTuning::load_asset(path);
        ASSERT_TRUE(t);
        EXPECT_FLOAT_EQ(t.value()->min_carry_speed, RaceTuning{}.min_carry_speed);
        EXPECT_EQ(t.value()->stages_to_win, RaceTuning{}.stages_to_win);
        ASSERT_EQ(errors.lines.size(), 1u) << errors.text();
        EXPECT_NE(errors.lines[0].find("built-in"), std::string::npos) << errors.lines[0];
    }
    // The row is bad because it names one kind where three are needed.
    for (const std::string& path :
         {write(dir, "levels.json", R"({"levels": [{"level": 0, "kinds": ["IS_PUSH"]}]})"),
          dir + "/none.json"}) {
        ErrorLines errors;
        auto t = LevelTable::load_asset(path);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t.value()->rows.empty()) << "every level is then laid out at random";
        // With no row and no default_opponent_pace read, the pace falls back to 1.
        EXPECT_FLOAT_EQ(t.value()->opponent_pace(0), 1.0f);
        ASSERT_EQ(errors.lines.size(), 1u) << errors.text();
        EXPECT_NE(errors.lines[0].find("at random"), std::string::npos) << errors.lines[0];
    }
}

TEST(RaceData, LevelRowsTakeKindNamesAPaceAndTheSwing) {
    // The rows are out of level order on purpose: find() goes by the level number, not by the
    // position in the array. Level 7 has its own pace of 1.5, level 4 has a row without one, and
    // level 30 has no row, so the last two both get 1.2.
    auto t = LevelTable::parse(R"({"default_opponent_pace": 1.2, "levels": [
        {"level": 7, "kinds": ["IS_SWIM", "IS_PUSH", "IS_STILTS"], "opponent_pace": 1.5},
        {"level": 4, "kinds": ["IS_ROOF", "IS_FLY", "IS_BO"], "swing": true}]})",
                               "l.json");
    ASSERT_TRUE(t) << t.error();
    ASSERT_EQ(t->rows.size(), 2u);
    EXPECT_EQ(t->find(7)->kinds, (std::array<int, 3>{C::IS_SWIM, C::IS_PUSH, C::IS_STILTS}));
    EXPECT_FLOAT_EQ(t->opponent_pace(7), 1.5f);
    EXPECT_FLOAT_EQ(t->opponent_pace(4), 1.2f) << "a row without a pace takes the default";
    EXPECT_FLOAT_EQ(t->opponent_pace(30), 1.2f);
    EXPECT_TRUE(t->find(4)->swing);
    EXPECT_FALSE(t->find(7)->swing);
}

TEST(RaceData, BadLevelTablesAreRefusedWithTheirReason) {
    // A negative level counts as missing, and kinds must be names, so the numbers 0, 1, 2 are
    // refused at kinds[0]. A repeated level is an error even when its kinds differ, which leaves
    // find() a single answer. Paces have limits on both sides: 0 and 9 are each refused.
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {R"({"levels": {}})", "expected an array"},
        {R"({"levels": [3]})", "levels[0]"},
        {R"({"levels": [{"kinds": ["IS_PUSH", "IS_PUSH", "IS_PUSH"]}]})", "level is missing"},
        {R"({"levels": [{"level": -2, "kinds": ["IS_PUSH", "IS_PUSH", "IS_PUSH"]}]})",
         "level is missing"},
        {R"({"levels": [{"level": 0, "kinds": ["IS_PUSH", "IS_PUSH"]}]})", "three"},
        {R"({"levels": [{"level": 0, "kinds": ["IS_PUSH", "IS_JUMP", "IS_PUSH"]}]})", "kinds[1]"},
        {R"({"levels": [{"level": 0, "kinds": [0, 1, 2]}]})", "kinds[0]"},
        {R"({"levels": [{"level": 0, "kinds": ["IS_PUSH", "IS_PUSH", "IS_PUSH"]},
                        {"level": 0, "kinds": ["IS_SWIM", "IS_PUSH", "IS_PUSH"]}]})",
         "twice"},
        {R"({"levels": [{"level": 0, "kinds": ["IS_PUSH", "IS_PUSH", "IS_PUSH"], "pace": 2}]})",
         "'levels[0].pace'"},
        {R"({"levels": [{"level": 0, "kinds": ["IS_PUSH", "IS_PUSH", "IS_PUSH"],
                         "opponent_pace": 0}]})",
         "opponent_pace"},
        {R"({"default_opponent_pace": 9})", "default_opponent_pace"},
    };
    for (const auto& c : cases) {
        auto t = LevelTable::parse(c.text, "l.json");
        ASSERT_FALSE(t) << c.text;
        EXPECT_NE(t.error().find(c.says), std::string::npos) << c.text << ": " << t.error();
    }
}
