// The win panel's payout and video bonus, and the unlock milestone rule.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>

#include "flow/FlowTestSupport.h"
#include "flow/RewardedVideo.h"
#include "flow/UiManager2.h"
#include "flow/UnlockPlayerControl.h"
#include "flow/WinPanel.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "race/RegisterGameTypes.h"

using namespace kv;

namespace {
const char* kWinScreens = "tests/fixtures/flow/RaceScreens.json";

int coins(SceneHarness& h) {
    // The fallback of -1 cannot be mistaken for a real balance, so an absent coin entry shows up
    // in a comparison.
    return h.store().get_int("coin", -1);
}

// The child's whole life: a race screen with 10 coins stored, its data folder reported first, then
// the win panel paying, each balance it shows reported as it shows, until the kill.
[[noreturn]] void run_payout(int report_fd) {
    SceneHarness h(register_game_types);
    // The child leaves through _exit, which skips the exit handlers and stdio flushing inherited
    // from the test process. Each failing step has its own code, which the parent prints if the
    // child was not killed.
    if (!h.load_file(kWinScreens)) _exit(3);
    h.store().set_int("coin", 10);
    h.step();
    // The folder goes out as a length followed by its bytes, the order in which
    // PayoutReports::text reads them. Raw integers are enough because both ends are the same
    // program on one machine.
    const uint32_t size = uint32_t(h.data_dir().size());
    if (write(report_fd, &size, sizeof size) != sizeof size ||
        write(report_fd, h.data_dir().data(), size) != ssize_t(size))
        _exit(4);
    h.object("win_panel")->set_active(true);
    std::string last;
    for (;;) {
        // A balance is reported after the step that put it on the panel, so the parent never hears
        // of a number that was not shown. Once the payout ends the text stops changing, and the
        // loop idles until the kill.
        h.step();
        const std::string& text = h.get<Text>("win_coin_text")->text;
        if (text == last) continue;
        last = text;
        const int shown = std::stoi(text);
        if (write(report_fd, &shown, sizeof shown) != sizeof shown) _exit(5);
    }
}

// Reads the child's reports from the pipe.
class PayoutReports {
public:
    // This object takes over the read end and closes it in its destructor, so the caller must not
    // close it as well.
    explicit PayoutReports(int fd) : fd_(fd) {}
    ~PayoutReports() { close(fd_); }
    /// The next shown balance; false once the child is gone and the pipe is empty.
    bool number(int& n) { return read_all(&n, sizeof n); }
    /// The data folder, sent first.
    bool text(std::string& s) {
        uint32_t size = 0;
        if (!read_all(&size, sizeof size)) return false;
        // The string is sized first because the bytes are read straight into its buffer.
        s.resize(size);
        return read_all(s.data(), size);
    }

private:
    // A pipe may deliver fewer bytes than asked for, so this loops until n have arrived: if one
    // byte of four comes first, the next read asks for three at offset 1. An interrupted read is
    // retried. End of pipe or an error returns false, even when part of the item was read.
    bool read_all(void* out, size_t n) {
        size_t got = 0;
        while (got < n) {
            const ssize_t r = read(fd_, static_cast<char*>(out) + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return false;
            got += size_t(r);
        }
        return true;
    }
    int fd_;
};
}  // namespace

TEST(WinPanel, FiveIconsPayFourEachAtPointFourSecondsThenNext) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_file(kWinScreens)) << h.last_error();
    h.store().set_int("coin", 10);
    h.step();
    h.object("win_panel")->set_active(true);
    h.step();  // the panel starts: the first icon is paid at once
    EXPECT_EQ(WinPanel::instance.get(), h.get<WinPanel>("win_panel"));
    for (int icon = 1; icon <= 5; ++icon) {
        SCOPED_TRACE(icon);
        EXPECT_EQ(coins(h), 30) << "the whole win is stored before the first icon shows";
        // The count shown climbs 14, 18, 22, 26, 30 from the 10 stored, while the store already
        // holds 30 on the first pass.
        EXPECT_EQ(h.get<Text>("win_coin_text")->text, std::to_string(10 + 4 * icon));
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(h.object("coin_" + std::to_string(i))->active_self(), i < icon);
        EXPECT_FALSE(h.object("btn_next")->active_self());
        h.step_seconds(0.4);
    }
    h.step();
    EXPECT_EQ(coins(h), 30);
    EXPECT_TRUE(h.object("btn_next")->active_self());
}

TEST(WinPanel, VideoBonusAddsFortyOncePerPanelEvenDuringThePayout) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_file(kWinScreens)) << h.last_error();
    h.step();
    h.object("win_panel")->set_active(true);
    h.step();
    // No balance was stored here, so the win of 20 counts from zero and the first icon shows 4.
    ASSERT_EQ(coins(h), 20);
    ASSERT_EQ(h.get<Text>("win_coin_text")->text, "4");
    auto* panel = h.get<WinPanel>("win_panel");
    panel->Press_X3Coin_VideoAds();  // no ads controller: nothing is paid
    EXPECT_EQ(coins(h), 20);
    // The reward is called directly, as though a video had been watched: the store goes from 20 to
    // 60 and the shown count from 4 to 44.
    panel->RewardX3Coin_VideoAds();
    EXPECT_EQ(coins(h), 60);
    EXPECT_EQ(h.get<Text>("win_coin_text")->text, "44") << "the bonus joins the count shown";
    EXPECT_FALSE(h.get<Button>("btn_x3coin")->interactable);
    EXPECT_FALSE(h.get<Button>("btn_x3coin")->click());  // the offer is gone for this panel
    RewardedVideo::set_ready_for_tests([] { return true; });
    h.step();
    EXPECT_FALSE(h.get<Button>("btn_x3coin")->interactable) << "even with a video ready";
    // The hook is static and would outlive this test, so it is cleared again.
    RewardedVideo::set_ready_for_tests({});
    // The four icons still to come need 1.6 s and add 16 to the 44 shown, which meets the stored
    // 60.
    h.step_seconds(3.0);
    EXPECT_EQ(coins(h), 60);
    EXPECT_EQ(h.get<Text>("win_coin_text")->text, "60");  // the payout went on beside the bonus
}

// The payout's process is killed at random moments (SIGKILL), again and again. The store then
// holds the whole win or none of it, and never less than the balance the panel showed.
TEST(WinPanel, AKillDuringThePayoutLosesNoCoinThePanelShowed) {
    // The fixed seed repeats the same choices of report count and pause in every run; where a kill
    // lands within the payout still depends on scheduling.
    std::mt19937 random(2024);
    std::uniform_int_distribution<int> shown_before_kill(0, 5);
    std::uniform_int_distribution<int> pause_us(0, 3000);
    int kept_none = 0, kept_all = 0;
    for (int life = 0; life < 12; ++life) {
        SCOPED_TRACE("life " + std::to_string(life));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Each side closes the end it does not use. If the parent kept the write end open, its
            // reads would never see the end of the pipe after the child died.
            close(fds[0]);
            run_payout(fds[1]);
        }
        close(fds[1]);
        PayoutReports reports(fds[0]);
        std::string dir;
        ASSERT_TRUE(reports.text(dir)) << "the payout process ended before it began";
        // Until a report arrives the panel counts as showing the starting balance of 10. The
        // reports then run 14, 18 and so on, so waiting for five of them reaches 30.
        int balance = 0, shown = 10;
        const int wait_for = shown_before_kill(random);
        for (int i = 0; i < wait_for && reports.number(balance); ++i) shown = balance;
        usleep(useconds_t(pause_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        // Waiting for the child's end comes before draining the pipe and opening its store: by
        // then nothing more can be written to either, and reports sent just before the kill are
        // still in the pipe to be read.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        while (reports.number(balance)) shown = balance;

        auto store = KeyValueStore::open(dir + "/progress.db");
        ASSERT_TRUE(store.ok()) << store.error();
        const int stored = store.value()->get_int("coin", -1);
        // A killed process runs no destructors, so its data folder is left for the parent to
        // remove.
        std::filesystem::remove_all(dir);
        EXPECT_TRUE(stored == 10 || stored == 30) << stored << ": all of the win or none of it";
        // If 14 had been shown, a stored 10 would mean a coin the player saw was lost, while 30 is
        // fine.
        EXPECT_GE(stored, shown) << "the panel had shown " << shown;
        (stored == 30 ? kept_all : kept_none)++;
    }
    EXPECT_GT(kept_all, 0) << "some kills should land after the win was stored";
}

TEST(UnlockRule, MilestonesGiveTheirPositionOthersMinusOne) {
    const std::pair<int, int> table[] = {{0, -1}, {1, 0},  {2, -1},  {3, 1},   {4, 2},  {5, -1},
                                         {6, 3},  {7, 4},  {8, -1},  {9, 5},   {10, 6}, {11, -1},
                                         {12, 7}, {13, 8}, {14, -1}, {100, -1}};
    for (auto [shown, index] : table) EXPECT_EQ(unlock_milestone_index(shown), index) << shown;

    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_file(kWinScreens)) << h.last_error();
    h.step();
    // The stored level is one less than the number looked up in the table: 0 asks for 1 and gives
    // 0, and 12 asks for 13 and gives 8.
    for (auto [level_general, index] : {std::pair{0, 0}, {1, -1}, {12, 8}, {13, -1}}) {
        h.store().set_int("level_general", level_general);
        EXPECT_EQ(UiManager2::instance->GetIndexExistUnlockPlayer(), index) << level_general;
    }
}

TEST(UnlockRule, PopupWithTooFewPicturesLogsAndKeepsItsPicture) {
    SceneHarness h(register_game_types);
    ASSERT_TRUE(h.load_file(kWinScreens)) << h.last_error();
    h.step();
    auto* popup = h.get<UnlockPlayerControl>("unlock_panel");
    auto before = h.get<Image>("unlock_img")->sprite;
    // Three pictures have indices 0 to 2, so index 5 lies past the end and must be refused before
    // the sprite is touched.
    popup->listImgPlayer.resize(3);
    popup->indexPlayerUnlock = 5;
    LogLines log;
    popup->ReloadUIPlayerUnlock();
    EXPECT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(h.get<Image>("unlock_img")->sprite, before);
}
