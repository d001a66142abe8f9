#include <gtest/gtest.h>

#include <thread>

#include "Probe.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Pause.h"
#include "platform/core/Time.h"
#include "support/SceneHarness.h"

namespace {
void reg_pause(Registry&) {
    register_probe();
}

Probe* one_probe(SceneHarness& h) {
    EXPECT_TRUE(h.load_text(
        R"({"objects": [{"id": "p", "name": "P", "components": [{"type": "Probe"}]}]})"));
    return h.get<Probe>("p");
}
}  // namespace

TEST(MainThreadQueue, WorkPostedFromAnotherThreadRunsOnTheMainThreadAtTheNextFrame) {
    SceneHarness h(reg_pause);
    Probe* p = one_probe(h);
    ASSERT_NE(p, nullptr);
    const auto main_id = std::this_thread::get_id();
    std::thread::id ran_on;
    std::thread worker([&] {
        MainThreadQueue::post([&] {
            ran_on = std::this_thread::get_id();
            p->number = 7;
        });
    });
    worker.join();
    EXPECT_EQ(p->number, 0) << "nothing reaches game state before the frame drains the queue";
    h.step();
    EXPECT_EQ(p->number, 7);
    EXPECT_EQ(ran_on, main_id);
    EXPECT_EQ(MainThreadQueue::pending(), 0u);
}

TEST(MainThreadQueue, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    SceneHarness h(reg_pause);
    int runs = 0;
    MainThreadQueue::post([&] {
        ++runs;
        MainThreadQueue::post([&] { ++runs; });
    });
    h.step();
    EXPECT_EQ(runs, 1);
    h.step();
    EXPECT_EQ(runs, 2);
}

TEST(Pause, StopsTheClockAndUpdatesUntilEveryReasonIsOff) {
    SceneHarness h(reg_pause);
    Probe* p = one_probe(h);
    h.step(3);
    const int updates = p->updates;
    const double t = Time::time();

    Pause::set(PauseReason::menu, true);
    Pause::set(PauseReason::ad, true);
    h.step(30);
    EXPECT_EQ(p->updates, updates);
    EXPECT_DOUBLE_EQ(Time::time(), t);

    Pause::set(PauseReason::menu, false);
    h.step(5);
    EXPECT_EQ(p->updates, updates) << "the ad still holds the game";
    EXPECT_DOUBLE_EQ(Time::time(), t);

    Pause::set(PauseReason::ad, false);
    h.step(1);
    EXPECT_EQ(p->updates, updates + 1);
    EXPECT_NEAR(Time::time(), t + 1.0 / 60.0, 1e-9);
}

TEST(Pause, QueuedWorkStillRunsWhilePaused) {
    SceneHarness h(reg_pause);
    Pause::set(PauseReason::background, true);
    bool ran = false;
    MainThreadQueue::post([&] { ran = true; });
    h.step();
    EXPECT_TRUE(ran);
    Pause::reset();
}
