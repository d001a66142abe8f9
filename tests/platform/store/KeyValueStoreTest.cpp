/*
 * Exercises KeyValueStore against real files in a scratch folder made for each test: typed reads
 * and writes, odd keys, damaged files, unusable paths and writes that fail. Several tests close
 * the store, by leaving a scope or by reset, and open the same path again, so the later checks see
 * what reached the disk. The fixture's errors_ collects logged error lines, and its size tells a
 * quiet success from a store set aside or a write dropped. Most damage cases start from a sound
 * store and then alter its bytes.
 */
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <random>

#include "StoreFixture.h"

using namespace kv;

namespace {

using KeyValueStoreTest = StoreFixture;

// A failed open is recorded as a non-fatal failure and yields null, so each caller must ASSERT the
// pointer before using it. The error text is read only when the open failed.
std::unique_ptr<KeyValueStore> open_ok(const std::string& path) {
    auto opened = KeyValueStore::open(path);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error());
    return opened.ok() ? std::move(opened.value()) : nullptr;
}

TEST_F(KeyValueStoreTest, AbsentKeysYieldTheDefault) {
    auto store = open_ok(path("s.db"));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->get_int("level_general", 0), 0);
    EXPECT_EQ(store->get_int("UnlockedPlayer0", 1), 1);
    EXPECT_EQ(store->get_string("DateCheckAds_Win", "none"), "none");
    EXPECT_FALSE(store->has_key("coin"));
    EXPECT_TRUE(store->keys().empty());
    EXPECT_TRUE(store->integrity_ok());
}

TEST_F(KeyValueStoreTest, ValuesRoundTripAndSurviveReopen) {
    const std::vector<std::pair<std::string, int>> ints = {
        {"zero", 0}, {"minus", -1}, {"min", INT_MIN}, {"max", INT_MAX}, {"coin", 1234}};
    // The "nul" value passes its length, 3, because a string built from the bare literal would end
    // at "a". The "long" value, at 200000 bytes, cannot fit in one 4096-byte page.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"empty", ""},
        {"date", "2024-05-01 09:15:00 AM"},
        {"utf8", "h\xC3\xA9ros \xE2\x9C\x93"},
        {"nul", std::string("a\0b", 3)},
        {"long", std::string(200000, 'x')},
    };
    const std::string file = path("s.db");
    // The store is destroyed at the end of each pass, so the second pass, which writes nothing,
    // can only find values that were saved to the file.
    for (int life = 0; life < 2; ++life) {
        SCOPED_TRACE(life == 0 ? "as written" : "after reopen");
        auto store = open_ok(file);
        ASSERT_TRUE(store);
        if (life == 0) {
            for (const auto& [key, value] : ints) store->set_int(key, value);
            for (const auto& [key, value] : strings) store->set_string(key, value);
        }
        // The defaults 7 and "default" are not among the stored values, so a lost key cannot pass
        // for a stored one.
        for (const auto& [key, value] : ints) EXPECT_EQ(store->get_int(key, 7), value) << key;
        for (const auto& [key, value] : strings)
            EXPECT_EQ(store->get_string(key, "default"), value) << key;
        EXPECT_EQ(store->keys().size(), ints.size() + strings.size());
        EXPECT_TRUE(store->integrity_ok());
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(KeyValueStoreTest, AKeyHoldsOneTypeAndTheOtherGetterYieldsTheDefault) {
    auto store = open_ok(path("s.db"));
    ASSERT_TRUE(store);
    store->set_int("k", 5);
    EXPECT_EQ(store->get_string("k", "def"), "def");
    store->set_string("k", "12");
    EXPECT_EQ(store->get_int("k", -3), -3);  // no conversion of "12"
    EXPECT_EQ(store->get_string("k", "def"), "12");
    store->set_int("k", 0);
    EXPECT_EQ(store->get_int("k", -3), 0);
    EXPECT_EQ(store->get_string("k", "def"), "def");
    // Three writes under two types leave one entry: a write of the other type replaces the old
    // value instead of sitting beside it.
    EXPECT_EQ(store->keys(), std::vector<std::string>{"k"});
}

TEST_F(KeyValueStoreTest, HasAndDeleteTouchOnlyTheirKey) {
    const std::string file = path("s.db");
    {
        auto store = open_ok(file);
        ASSERT_TRUE(store);
        store->set_int("firsttime_genaral", 0);
        store->set_string("name", "YOU");
        store->set_int("coin", 40);
        EXPECT_TRUE(store->has_key("firsttime_genaral"));  // presence, even with the value 0
        store->delete_key("firsttime_genaral");
        // Deleting an absent key must be a silent no-op; the check of errors_ at the end would
        // catch a logged line.
        store->delete_key("never-written");
        EXPECT_FALSE(store->has_key("firsttime_genaral"));
        EXPECT_EQ(store->get_int("firsttime_genaral", 9), 9);
        store->delete_key("name");
        EXPECT_FALSE(store->has_key("name"));
        EXPECT_EQ(store->get_string("name", "?"), "?");
    }
    auto store = open_ok(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"coin"});
    EXPECT_EQ(store->get_int("coin", 0), 40);
    store->set_int("firsttime_genaral", 3);  // a deleted key can be written again
    EXPECT_EQ(store->get_int("firsttime_genaral", 0), 3);
    EXPECT_TRUE(errors_.empty());
}

// Text that would change a statement if it were spliced into SQL, or match more than itself if
// keys were compared loosely, is stored and found exactly as given.
TEST_F(KeyValueStoreTest, KeysAndValuesAreStoredLiterally) {
    // "%" and "_" are SQL wildcards, "?1" is a parameter mark, and the three forms of "coin"
    // differ only in case or a trailing space. The empty string must work as a key too.
    const std::vector<std::string> texts = {
        "'; DROP TABLE entries; --",
        "\"quoted\" and 'single'",
        "a' OR '1'='1",
        "x'); DELETE FROM entries; --",
        "%",
        "_",
        "coin",
        "Coin",
        "coin ",
        "?1",
        "",
    };
    const std::string file = path("s.db");
    {
        auto store = open_ok(file);
        ASSERT_TRUE(store);
        for (size_t i = 0; i < texts.size(); ++i) {
            store->set_string(texts[i], texts[i]);
            // Each text also gets an int under its own "#n" key, so a delete that matched by
            // prefix or pattern would take a neighbour with it and show up below.
            store->set_int(texts[i] + "#n", int(i));
        }
        store->delete_key("%");
        store->delete_key("'; DROP TABLE entries; --");
    }
    auto store = open_ok(file);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->integrity_ok());
    std::vector<std::string> expected_keys;
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        const bool deleted = text == "%" || text == "'; DROP TABLE entries; --";
        EXPECT_EQ(store->has_key(text), !deleted) << text;
        EXPECT_EQ(store->get_string(text, "<absent>"), deleted ? "<absent>" : text) << text;
        EXPECT_EQ(store->get_int(text + "#n", -1), int(i)) << text;
        if (!deleted) expected_keys.push_back(text);
        expected_keys.push_back(text + "#n");
    }
    // keys() is expected in plain byte order, which puts "Coin" before "coin". With 11 texts, 11
    // "#n" keys and 2 deletions, 20 keys remain.
    std::sort(expected_keys.begin(), expected_keys.end());
    EXPECT_EQ(store->keys(), expected_keys);
}

TEST_F(KeyValueStoreTest, CreatesMissingParentFolders) {
    const std::string file = path("a/b/c/progress.db");
    {
        auto store = open_ok(file);
        ASSERT_TRUE(store);
        store->set_int("level_general", 2);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    auto store = open_ok(file);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->get_int("level_general", 0), 2);
}

// Bytes of a real store with enough rows to span many pages.
std::string real_store_bytes(const std::string& file) {
    {
        // The inner scope closes the store before the file is read, so that the rows are in the
        // database file itself and not in its WAL.
        auto store = KeyValueStore::open(file);
        EXPECT_TRUE(store.ok());
        if (!store.ok()) return {};
        // 100 values of 1500 bytes make 150000 bytes, more than 36 pages of 4096, so the page
        // ranges overwritten by the cases below lie inside the file.
        for (int i = 0; i < 100; ++i)
            store.value()->set_string("key" + std::to_string(i), std::string(1500, 'a' + i % 26));
    }
    return StoreFixture::read_file(file);
}

std::string random_bytes(size_t n) {
    // The fixed seed gives the same bytes on each run and each call, so a failing damage case can
    // be repeated.
    std::mt19937 random(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = char(random());
    return bytes;
}

// Overwrites pages [first, first + count) of a database image with random bytes.
std::string with_pages_overwritten(std::string bytes, size_t first, size_t count) {
    // Pages count from zero and are taken as 4096 bytes: first 3 and count 4 replace bytes 12288
    // to 28671. The range must lie inside the image, or replace would throw or lengthen it.
    bytes.replace(4096 * first, 4096 * count, random_bytes(4096 * count));
    return bytes;
}

TEST_F(KeyValueStoreTest, DamagedFileIsKeptAsideAndAFreshStoreReplacesIt) {
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> damage;  // leaves a damaged store at file
        const char* aside_suffix;
    };
    const std::vector<Case> cases = {
        {"garbage bytes", [](const std::string& f) { write_file(f, random_bytes(8192)); },
         ".corrupt-1"},
        {"truncated database",
         [](const std::string& f) {
             std::string bytes = real_store_bytes(f);
             // Keeps two fifths of the file: the header survives, but pages it counts on are gone.
             // The next case cuts at 60 bytes, inside SQLite's 100-byte header.
             write_file(f, bytes.substr(0, bytes.size() * 2 / 5));
         },
         ".corrupt-1"},
        {"truncated header",
         [](const std::string& f) { write_file(f, real_store_bytes(f).substr(0, 60)); },
         ".corrupt-1"},
        {"overwritten pages",
         [](const std::string& f) {
             // Page 0, with the header and the schema, stays intact, so the damage lies deeper
             // than the start of the file.
             write_file(f, with_pages_overwritten(real_store_bytes(f), 3, 4));
         },
         ".corrupt-1"},
        {"a row that breaks the table's rules",
         [](const std::string& f) {
             {
                 auto store = KeyValueStore::open(f);
                 ASSERT_TRUE(store.ok());
                 store.value()->set_int("marker", 1);
             }
             std::string bytes = read_file(f);
             // SQLite stores a row's column values back to back, so the key "marker" is directly
             // followed by its type "int" in the file.
             const size_t at = bytes.find("markerint");
             ASSERT_NE(at, std::string::npos);
             // The replacement has the same 9 bytes in length, so the row and page layout stay
             // valid and only the table's own rule is broken.
             bytes.replace(at, 9, "markerinx");  // a type the table does not allow
             write_file(f, bytes);
         },
         ".corrupt-1"},
        {"overwritten pages beside the WAL of a crashed run",
         [](const std::string& f) {
             // Copying the files of a live store gives what a crash leaves: committed writes
             // still in the WAL, not yet checkpointed into the database file.
             const std::string live = f + ".live";
             real_store_bytes(live);
             // This store must stay open while its files are copied: closing the last connection
             // checkpoints the WAL and removes it, and the case would lose its point.
             auto store = KeyValueStore::open(live);
             ASSERT_TRUE(store.ok());
             store.value()->set_int("after the crash", 1);
             write_file(f, with_pages_overwritten(read_file(live), 20, 10));
             write_file(f + "-wal", read_file(live + "-wal"));
         },
         ".corrupt-1"},
        {"earlier set-aside file and a stray WAL",
         [](const std::string& f) {
             write_file(f + ".corrupt-1", "first damaged copy");
             write_file(f, "SQLite format 3" + random_bytes(5000));
             write_file(f + "-wal", random_bytes(3000));
         },
         ".corrupt-2"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file per case keeps the numbering of set-aside files separate, so ".corrupt-1" is free
        // unless the case itself wrote it.
        const std::string file = path("case" + std::to_string(index++) + ".db");
        c.damage(file);
        const std::string original = read_file(file);
        // read_file gives an empty string for a missing file, so a case without a WAL compares
        // empty with empty further down.
        const std::string original_wal = read_file(file + "-wal");
        const std::string earlier = read_file(file + ".corrupt-1");
        const std::string aside = file + c.aside_suffix;
        // Building the damage opens stores of its own, so the count of one line must start here.
        errors_.clear();
        {
            auto store = open_ok(file);
            ASSERT_TRUE(store);
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_NE(errors_[0].find(file), std::string::npos) << errors_[0];
            EXPECT_NE(errors_[0].find(aside), std::string::npos) << errors_[0];
            // Kept byte for byte, with its WAL, and nothing set aside before was overwritten.
            EXPECT_EQ(read_file(aside), original);
            EXPECT_EQ(read_file(aside + "-wal"), original_wal);
            // When the aside file is ".corrupt-1" itself, it did not exist before the open, so
            // there is no earlier copy to compare.
            if (aside != file + ".corrupt-1") {
                EXPECT_EQ(read_file(file + ".corrupt-1"), earlier);
            }
            EXPECT_TRUE(store->keys().empty());
            EXPECT_TRUE(store->integrity_ok());
            store->set_int("coin", 12);
        }
        auto store = open_ok(file);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->get_int("coin", 0), 12);
        EXPECT_EQ(errors_.size(), 1u);  // the fresh store is sound: nothing more set aside
        EXPECT_EQ(read_file(aside), original);
    }
}

TEST_F(KeyValueStoreTest, OpenFailsOnlyWhenNoStoreCanBeMadeAtThePath) {
    // Two obstacles: a regular file where a parent folder is needed, and a folder standing at the
    // store's own path.
    write_file(path("plain-file"), "not a folder");
    std::filesystem::create_directories(path("folder.db"));
    for (const std::string& file : {path("plain-file/s.db"), path("folder.db")}) {
        SCOPED_TRACE(file);
        auto opened = KeyValueStore::open(file);
        ASSERT_FALSE(opened.ok());
        EXPECT_NE(opened.error().find(file), std::string::npos) << opened.error();
    }
    // Neither was moved or changed.
    EXPECT_EQ(read_file(path("plain-file")), "not a folder");
    EXPECT_TRUE(std::filesystem::is_directory(path("folder.db")));
    // A path that cannot hold a store is not damage, so nothing may be renamed.
    EXPECT_FALSE(std::filesystem::exists(path("folder.db.corrupt-1")));
}

// Lowers the limit on file size for this process, as a full disk would; restores it on exit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Ignored before the limit drops, so that no write can meet the low limit while the signal
        // is still fatal.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);  // fail the write with EFBIG instead of dying
        rlimit lowered = saved_;
        // Only the soft limit is lowered. An unprivileged process could not raise a lowered hard
        // limit again, and the destructor's restore would fail.
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // The limit goes back up first, then the handler, the reverse of the constructor, for the
        // same reason.
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit saved_{};
    sighandler_t old_handler_;
};

TEST_F(KeyValueStoreTest, AFailedWriteLogsOneLineAndLeavesTheRestIntact) {
    const std::string file = path("s.db");
    auto store = open_ok(file);
    ASSERT_TRUE(store);
    for (int i = 0; i < 50; ++i) store->set_int("k" + std::to_string(i), i);
    {
        // The limit equals the current size of the WAL, so a write that has to append to it fails.
        // The WAL is there to measure because the store is still open.
        FileSizeLimit limit(std::filesystem::file_size(file + "-wal"));  // no room to grow
        store->set_string("big", std::string(1 << 20, 'b'));
        EXPECT_EQ(errors_.size(), 1u);
        store->set_int("k7", 700);  // a second failing write: again one line
        EXPECT_EQ(errors_.size(), 2u);
    }
    ASSERT_FALSE(errors_.empty());
    EXPECT_NE(errors_[0].find("\"big\""), std::string::npos) << errors_[0];
    EXPECT_FALSE(store->has_key("big"));
    // Includes k7, which must still read 7 and not the 700 whose write failed.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(store->get_int("k" + std::to_string(i), -1), i);
    store->set_int("after", 1);  // the store keeps working once space is back
    EXPECT_EQ(store->get_int("after", 0), 1);
    store.reset();

    store = open_ok(file);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->integrity_ok());
    EXPECT_FALSE(store->has_key("big"));
    EXPECT_EQ(store->get_int("k7", -1), 7);
    EXPECT_EQ(store->get_int("after", 0), 1);
    // The 50 first keys and "after" make 51; "big" left no entry.
    EXPECT_EQ(store->keys().size(), 51u);
    EXPECT_EQ(errors_.size(), 2u);  // and it was not set aside
}

}  // namespace
