// The store never hides or drops progress: a healthy store that cannot be written is read and
// shown, only SQLite's own verdict of damage sets a file aside, bad stored values are reported
// once and left as they are, and links in the data folder follow one rule.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "StoreFixture.h"
#include "platform/app/DataDir.h"
#include "platform/core/DataFiles.h"
#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

using namespace kv;

namespace fs = std::filesystem;

namespace {
using StoreSafety = StoreFixture;

// Writes a healthy store of the game's shape, closed (no side files left).
void write_progress(const std::string& file) {
    auto s = KeyValueStore::open(file);
    ASSERT_TRUE(s) << s.error();
    s.value()->set_int("level_general", 7);
    s.value()->set_int("coin", 50);
    s.value()->set_string("DateCheckAds_Win", "2026-12-24 03:10:00 PM");
}

int count_aside(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().find(".corrupt-") != std::string::npos;
    return n;
}

// Runs `body` in a child process as an unprivileged user when the test runs as root (root writes
// through any permission bits); returns the child's exit status.
template <typename Body>
int as_plain_user(Body body) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}
}  // namespace

TEST_F(StoreSafety, AReadOnlyDataFolderShowsTheProgressAndWarnsOnce) {
    const fs::path dir = fs::path(path("ro"));
    fs::create_directories(dir);
    const std::string file = (dir / "progress.db").string();
    write_progress(file);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const int status = as_plain_user([&] {
        std::vector<std::string> errors;
        Log::set_stderr_enabled(false);
        Log::add_sink([&](LogLevel l, std::string_view line) {
            if (l == LogLevel::error) errors.emplace_back(line);
        });
        auto s = KeyValueStore::open(file);
        if (!s) return 1;
        if (!s.value()->read_only()) return 2;
        if (s.value()->get_int("level_general", 0) != 7 || s.value()->get_int("coin", 0) != 50)
            return 3;
        s.value()->set_int("coin", 54);  // dropped without a line of its own
        s.value()->set_int("coin", 58);
        if (errors.size() != 1 || errors[0].find("nothing is saved") == std::string::npos)
            return 4;
        return 0;
    });
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(count_aside(dir), 0);
    auto s = KeyValueStore::open(file);
    ASSERT_TRUE(s) << s.error();
    EXPECT_EQ(s.value()->get_int("coin", 0), 50);
}

TEST_F(StoreSafety, ASideFileThatCannotBeOpenedNeverSetsTheStoreAside) {
    for (const char* side : {"-wal", "-shm"}) {
        SCOPED_TRACE(side);
        const fs::path dir = fs::path(path(std::string("side") + side));
        fs::create_directories(dir);
        const std::string file = (dir / "progress.db").string();
        write_progress(file);
        fs::create_symlink(dir / "nowhere", file + side);  // a dangling link
        errors_.clear();
        {
            auto s = KeyValueStore::open(file);
            ASSERT_TRUE(s) << s.error();
            EXPECT_TRUE(s.value()->read_only());
            EXPECT_EQ(s.value()->get_int("level_general", 0), 7);
            EXPECT_EQ(s.value()->get_int("coin", 0), 50);
        }
        EXPECT_EQ(errors_.size(), 1u);
        EXPECT_EQ(count_aside(dir), 0);
        fs::remove(file + side);
        auto s = KeyValueStore::open(file);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s.value()->read_only());
        EXPECT_EQ(s.value()->get_int("coin", 0), 50);
    }
}

TEST_F(StoreSafety, AnEmptyFileIsDamageWithOneLineAndItsSideFilesMoveWithIt) {
    const std::string file = path("progress.db");
    write_file(file, "");
    write_file(file + "-wal", "");
    errors_.clear();
    auto s = KeyValueStore::open(file);
    ASSERT_TRUE(s) << s.error();
    EXPECT_FALSE(s.value()->read_only());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("empty"), std::string::npos) << errors_[0];
    EXPECT_TRUE(fs::exists(file + ".corrupt-1"));
    EXPECT_TRUE(fs::exists(file + ".corrupt-1-wal"));
}

TEST_F(StoreSafety, BadStoredValuesAreReportedOncePerKeyAndLeftAsStored) {
    const std::string file = path("progress.db");
    {
        auto s = KeyValueStore::open(file);
        ASSERT_TRUE(s);
        s.value()->set_string("level_general", "seven");
    }
    // A value past int, as another program (or a damaged copy) may have stored it.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "INSERT OR REPLACE INTO entries VALUES ('coin', 'int', 5000000000, "
                               "NULL)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    auto s = KeyValueStore::open(file);
    ASSERT_TRUE(s);
    errors_.clear();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.value()->get_int("coin", 0), INT_MAX);  // not 0, which a win would overwrite
        EXPECT_EQ(s.value()->get_int("level_general", 0, 0, 99999), 0);
    }
    EXPECT_EQ(errors_.size(), 2u);  // one per key, not one per read
    EXPECT_EQ(s.value()->get_int("level_general", 3), 3);
    EXPECT_EQ(s.value()->get_string("level_general", ""), "seven");  // left as stored
    s.value()->set_int("level_general", 100000);
    EXPECT_EQ(s.value()->get_int("level_general", 0, 0, 99999), 99999);
}

TEST_F(StoreSafety, LinksInTheDataFolderAreFollowedOnlyWhenTheyStayInside) {
    const fs::path dir = fs::path(path("links"));
    fs::create_directories(dir / "saves");
    fs::create_directories(fs::path(path("outside")));
    // Inside: followed, and the writes land in the target.
    fs::create_symlink(dir / "saves" / "real.db", dir / "progress.db");
    {
        auto s = KeyValueStore::open((dir / "progress.db").string());
        ASSERT_TRUE(s) << s.error();
        s.value()->set_int("coin", 12);
    }
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "saves" / "real.db")));
    auto again = KeyValueStore::open((dir / "progress.db").string());
    ASSERT_TRUE(again);
    EXPECT_EQ(again.value()->get_int("coin", 0), 12);
    again.value().reset();
    // Outside: refused, for the store and for the log alike.
    fs::create_symlink(fs::path(path("outside")) / "x.db", dir / "other.db");
    auto refused = KeyValueStore::open((dir / "other.db").string());
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("outside the data folder"), std::string::npos);
    EXPECT_FALSE(fs::exists(fs::path(path("outside")) / "x.db"));
    fs::create_symlink("../outside/k.log", dir / "kestrovan.log");
    EXPECT_FALSE(data_file_path(dir.string(), "kestrovan.log"));
    fs::create_symlink("saves/k.log", dir / "inside.log");
    auto inside = data_file_path(dir.string(), "inside.log");
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.value(), fs::weakly_canonical(dir / "saves" / "k.log").string());
    EXPECT_TRUE(data_file_path(dir.string(), "plain.log"));
}

TEST_F(StoreSafety, OneCopyOfTheGameHoldsADataFolderAtATime) {
    const std::string dir = path("locked");
    fs::create_directories(dir);
    auto first = DataDirLock::take(dir);
    ASSERT_TRUE(first) << first.error();
    auto second = DataDirLock::take(dir);
    ASSERT_FALSE(second);
    EXPECT_NE(second.error().find("another copy"), std::string::npos);
    first.value().reset();
    EXPECT_TRUE(DataDirLock::take(dir));
}
