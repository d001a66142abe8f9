// Progress survives a first start cut off at any point, and coins never wrap.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <random>

#include "flow/GameManager.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/Prefs.h"
#include "support/ErrorLines.h"

using namespace kv;

namespace fs = std::filesystem;

namespace {
const std::vector<std::pair<std::string, int>> kFirstRun = {
    {"level_general", 0}, {"firsttime_genaral", 0}, {"coin", 0},  {"skin0", 1},
    {"activSkin", 0},     {"count", 1},             {"skin1", 0}, {"skin2", 0},
    {"skin3", 0},         {"skin4", 0},             {"skin5", 0}};

fs::path scratch(const std::string& name) {
    const fs::path d =
        fs::temp_directory_path() / ("kv_progress_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

// The marker used to be written second, so a start killed after it left "skin0" and "count" at 0
// for good. Now the first start is killed at many points, and the next start always ends with
// the whole set.
TEST(ProgressSafety, AFirstStartKilledAnywhereLeavesTheWholeFirstRunSetAfterTheNext) {
    const fs::path dir = scratch("firstrun");
    const std::string file = (dir / "progress.db").string();
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> pause_us(0, 4000);
    int cut_before = 0, cut_after = 0;
    for (int life = 0; life < 120; ++life) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            auto store = KeyValueStore::open(file);
            if (!store) _exit(3);
            Prefs::install(store.value().get());
            GameManager first;
            first.onstartfirsttime();
            _exit(0);
        }
        usleep(useconds_t(pause_us(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);

        auto store = KeyValueStore::open(file);
        ASSERT_TRUE(store) << store.error();
        KeyValueStore& s = *store.value();
        const bool marked = s.has_key("firsttime_genaral");
        (marked ? cut_after : cut_before)++;
        // All of the set or none of it: never a marker without its values.
        for (auto& [key, value] : kFirstRun) EXPECT_EQ(s.has_key(key), marked) << key;
        Prefs::install(&s);
        GameManager next;
        next.onstartfirsttime();
        Prefs::install(nullptr);
        for (auto& [key, value] : kFirstRun) EXPECT_EQ(s.get_int(key, -1), value) << key;
    }
    EXPECT_GT(cut_before + cut_after, 0);
    fs::remove_all(dir);
}

TEST(ProgressSafety, CoinsStopAtTheLimitInsteadOfWrapping) {
    const fs::path dir = scratch("coins");
    auto store = KeyValueStore::open((dir / "progress.db").string());
    ASSERT_TRUE(store);
    Prefs::install(store.value().get());
    GameManager gm;
    gm.setcoin(INT_MAX - 2);
    EXPECT_EQ(gm.addcoin(4), INT_MAX);  // 4 past the limit used to store -2147483636
    EXPECT_EQ(gm.getcoin(), INT_MAX);
    EXPECT_EQ(gm.addcoin(40), INT_MAX);
    EXPECT_EQ(gm.addcoin(-100), INT_MAX - 100);
    gm.setcoin(INT_MIN + 1);
    EXPECT_EQ(gm.addcoin(-5), INT_MIN);
    // At the last level, Next stays there: what is written reads back as written, with no line.
    ErrorLines errors;
    gm.setLevel(GameManager::kMaxLevel);
    gm.setLevel(gm.getlevel() + 1);
    EXPECT_EQ(store.value()->get_int("level_general", 0), GameManager::kMaxLevel);
    EXPECT_EQ(gm.getlevel(), GameManager::kMaxLevel);
    EXPECT_TRUE(errors.lines.empty());
    Prefs::install(nullptr);
    fs::remove_all(dir);
}
