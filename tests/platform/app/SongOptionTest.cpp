// --song names a file of the player's for the music level; the file itself is checked when the
// level loads it, so a missing file is no reason to refuse the command line.
#include <gtest/gtest.h>

#include "platform/app/CommandLine.h"

using namespace kv;

TEST(SongOption, TakesOneFileAndRefusesAMissingValue) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::string song;
    } cases[] = {
        {{"--song", "my tune.flac"}, true, "my tune.flac"},
        {{"--headless", "--song", "/no/such/file.wav", "--seed", "3"}, true, "/no/such/file.wav"},
        {{"--headless"}, true, ""},
        {{"--song"}, false, ""},
        {{"--song", ""}, false, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> argv{"kestrovan"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(argv.size() > 1 ? argv[1] : "");
        auto parsed = CommandLine::parse(int(argv.size()), argv.data());
        ASSERT_EQ(bool(parsed), c.ok);
        if (c.ok) {
            EXPECT_EQ(parsed->song, c.song);
        } else {
            EXPECT_NE(parsed.error().find("--song"), std::string::npos) << parsed.error();
        }
    }
    EXPECT_NE(CommandLine::usage().find("--song FILE"), std::string::npos);
}
