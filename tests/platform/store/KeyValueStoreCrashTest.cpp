// A writer process is killed with SIGKILL at random moments, again and again. Every write it
// reported as done (after the set call returned) must be in the store when it is next opened.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <random>
#include <string>

#include "StoreFixture.h"
#include "platform/store/KeyValueStore.h"

using namespace kv;

namespace {

using KeyValueStoreCrashTest = StoreFixture;

std::string key_of(int n) {
    return "n" + std::to_string(n);
}
std::string text_of(int n) {
    return "value '" + std::to_string(n) + "'";
}

// The child's whole life: from first on, write value n in one of three ways, then report n.
[[noreturn]] void run_writer(const std::string& file, int first, int report_fd) {
    auto opened = KeyValueStore::open(file);
    if (!opened.ok()) _exit(3);
    KeyValueStore& store = *opened.value();
    for (int n = first;; ++n) {
        switch (n % 3) {
            case 0:
                store.set_int(key_of(n), n);
                break;
            case 1:
                store.set_string(key_of(n), text_of(n));
                break;
            default:
                store.set_int("latest", n);
                break;  // one key overwritten again and again
        }
        if (write(report_fd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

// Reads the reported numbers from the pipe; each report is one atomic 4-byte write.
class ReportReader {
public:
    explicit ReportReader(int fd) : fd_(fd) {}
    ~ReportReader() { close(fd_); }
    /// Waits for the next report; false once the writer is gone and the pipe is empty.
    bool next(int& n) {
        size_t got = 0;
        char* bytes = reinterpret_cast<char*>(&n);
        while (got < sizeof n) {
            ssize_t r = read(fd_, bytes + got, sizeof n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    }

private:
    int fd_;
};

TEST_F(KeyValueStoreCrashTest, EveryReportedWriteSurvivesSigkill) {
    const std::string file = path("crash.db");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> reports_before_kill(0, 6);
    std::uniform_int_distribution<int> pause_us(0, 600);

    int reported_max = -1;  // the highest number reported so far; all below it were reported too
    int reported_latest = -1;  // the highest reported number that was written to "latest"
    for (int life = 0; life < 200; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            run_writer(file, reported_max + 1, fds[1]);
        }
        close(fds[1]);
        ReportReader reader(fds[0]);
        auto record = [&](int n) {
            ASSERT_EQ(n, reported_max + 1) << "reports arrive in order";
            reported_max = n;
            if (n % 3 == 2) reported_latest = n;
        };
        // A wait of zero reports lets the kill land while the child is still opening the store.
        int n = 0;
        const int wait_for = reports_before_kill(random);
        for (int i = 0; i < wait_for && reader.next(n); ++i) record(n);
        usleep(useconds_t(pause_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended by itself, exit code " << WEXITSTATUS(status);
        while (reader.next(n)) record(n);

        auto opened = KeyValueStore::open(file);
        ASSERT_TRUE(opened.ok()) << opened.error();
        KeyValueStore& store = *opened.value();
        ASSERT_TRUE(errors_.empty()) << errors_.front();
        ASSERT_TRUE(store.integrity_ok());
        for (int m = 0; m <= reported_max; ++m) {
            if (m % 3 == 0) {
                ASSERT_EQ(store.get_int(key_of(m), -1), m);
            } else if (m % 3 == 1) {
                ASSERT_EQ(store.get_string(key_of(m), ""), text_of(m));
            }
        }
        // The child may have written one more number whose report the kill cut off.
        const int latest = store.get_int("latest", -1);
        ASSERT_GE(latest, reported_latest);
        ASSERT_LE(latest, reported_max + 1);
    }
    EXPECT_GT(reported_max, 200) << "the writers should have made real progress";
}

}  // namespace
