/*
 * Runs the real executable as a child process and judges it from outside, by its exit status, its
 * printed output and the key-value store it leaves in the data folder. The tests that need a data
 * folder each make their own temporary one, so no test depends on another's state.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include "RunHelpers.h"
#include "platform/store/KeyValueStore.h"

using namespace kv;

TEST(CommandLine, BadOptionsPrintUsageAndExitTwo) {
    for (const char* args :
         {"--bogus", "--seed", "--seed x", "--frames 0", "--window 10", "--screenshot 3"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(run_kestrovan(args), 2);
    }
}

// The eleven first-run defaults, and the splash's count of app starts.
TEST(CommandLine, FirstRunCreatesTheStoreWithElevenKeysAndASecondRunKeepsThem) {
    const TempDir d_tmp("first-run");
    const std::string& d = d_tmp.path();
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + d + "/data --frames 10"), 0);
    {
        // This scope drops the test's handle on the store before the game opens the same file
        // again.
        auto s = KeyValueStore::open(d + "/data/progress.db");
        ASSERT_TRUE(s) << s.error();
        EXPECT_EQ(s.value()->keys().size(), 12u);
        // Changed by hand so that the checks after the second run can tell kept values from
        // defaults written again.
        s.value()->set_int("coin", 55);
        s.value()->set_int("level_general", 4);
    }
    ASSERT_EQ(run_kestrovan("--headless --data-dir " + d + "/data --frames 10"), 0);
    auto s = KeyValueStore::open(d + "/data/progress.db");
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s.value()->keys().size(), 12u);
    EXPECT_EQ(s.value()->get_int("coin", 0), 55);
    EXPECT_EQ(s.value()->get_int("level_general", 0), 4);
}

// With no sound device and no display server (the offscreen video driver, no DISPLAY), the game
// still runs a race, and says so once for each: the sound is off, no display is needed.
TEST(CommandLine, RunsWithNoSoundDeviceAndNoDisplayServerSayingSoOnce) {
    const TempDir d_tmp("no-devices");
    const std::string& d = d_tmp.path();
    // Leaves out --headless, and 2>&1 puts both output streams in one file, so a message counts
    // whichever stream carries it.
    const std::string cmd = "cd '" + std::string(KV_SOURCE_DIR) +
                            "' && env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=none "
                            "SDL_VIDEODRIVER=offscreen '" +
                            kestrovan_exe() + "' --data-dir '" + d +
                            "/data' --scene GamePlay --autoplay --seconds 2 > '" + d +
                            "/out.txt' 2>&1";
    const int rc = std::system(cmd.c_str());
    // std::system returns a wait status, and WEXITSTATUS means something only after a normal exit.
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 0);
    const std::string out = read_file(d + "/out.txt");
    const auto count = [&](const std::string& what) {
        int n = 0;
        for (size_t at = out.find(what); at != std::string::npos; at = out.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Audio: no output device opened; sound is off"), 1) << out;
    EXPECT_EQ(count("video: offscreen driver, no display server needed"), 1) << out;
    // The search is case-sensitive, hence both spellings.
    EXPECT_EQ(count("error") + count("Error"), 0) << out;
}
