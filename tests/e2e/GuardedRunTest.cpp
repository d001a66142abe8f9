// The real executable guards its data folder and its options.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <thread>

#include "RunHelpers.h"

// "--scene Nope" used to run an empty world for ever and exit 0; "../x.json" loaded a file from
// outside the assets.
TEST(GuardedRun, ASceneOutsideTheBuildListIsAUsageError) {
    const std::string dir = fresh_dir("scene");
    for (const char* scene : {"Nope", "../x", "scenes/GamePlay", "/etc/passwd"}) {
        SCOPED_TRACE(scene);
        EXPECT_EQ(run_kestrovan("--headless --frames 2 --data-dir '" + dir + "' --scene '" +
                                scene + "'"),
                  2);
    }
    EXPECT_EQ(run_kestrovan("--headless --frames 2 --data-dir '" + dir + "' --scene Loading"), 0);
}

// Two copies on one data folder interleaved their writes; the second now says so and stops.
TEST(GuardedRun, ASecondCopyOnTheSameDataFolderExitsWithStatusOne) {
    const std::string dir = fresh_dir("twice");
    const std::string out = dir + "/second.txt";
    int first_status = -1;
    std::thread first([&] {
        first_status = run_kestrovan("--headless --seconds 40 --data-dir '" + dir + "'");
    });
    // Waits until the first copy holds the folder (its log file appears once it does).
    for (int i = 0; i < 200 && !std::filesystem::exists(dir + "/kestrovan.log"); ++i)
        usleep(20000);
    const std::string cmd = "cd '" + std::string(KV_SOURCE_DIR) + "' && '" + kestrovan_exe() +
                            "' --headless --frames 2 --data-dir '" + dir + "' >/dev/null 2>'" +
                            out + "'";
    const int rc = std::system(cmd.c_str());
    first.join();
    ASSERT_TRUE(WIFEXITED(rc));
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    const std::string said = read_file(out);
    EXPECT_NE(said.find("another copy"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(first_status, 0);
}
