/*
 * Checks when posted work and game updates happen as a harness steps its scene frame by frame.
 * Callbacks posted to the main-thread queue wait for the next step and still run under a pause,
 * while updates and the clock stand still as long as one pause reason remains. The last test uses
 * no scene: it switches between two worlds by hand and compares what the static calls report for
 * whichever one is current.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Probe.h"
#include "platform/core/Application.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Pause.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "support/SceneHarness.h"

using namespace kv;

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
    // The join guarantees that the post has finished, so the zero checked next shows that posting
    // does not run the callback, not that the worker was slow.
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
    // This step runs the outer callback, which posts the inner one: runs is 1 here and 2 after the
    // next step. A drain that also took new work could loop forever on a callback that posts
    // itself.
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
    // The 35 paused steps are not made up for: the clock is one 60th of a second past t.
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

// The clock, the random stream, the pause reasons and a quit request belong to a world: a second
// world starts from nothing, and the first one finds its own again when it is current once more.
TEST(RunState, EachWorldKeepsItsOwnClockRandomStreamPauseAndQuit) {
    World a;
    a.make_current();
    Random::seed(5);
    const int first_of_a = Random::range(0, 1000000);
    Time::begin_frame(0.5f);
    Pause::set(PauseReason::menu, true);
    Application::quit();

    World b;
    b.make_current();
    EXPECT_EQ(Time::frame_count(), 0);
    EXPECT_EQ(Time::time(), 0.0);
    EXPECT_FALSE(Pause::active());
    EXPECT_FALSE(Application::quit_requested());
    // The same seed makes b's first draw equal a's. Its second draw is then what a must give next,
    // provided that neither this seeding nor b's draws moved a's stream.
    Random::seed(5);
    EXPECT_EQ(Random::range(0, 1000000), first_of_a);
    const int second_of_b = Random::range(0, 1000000);

    a.make_current();
    EXPECT_EQ(Time::frame_count(), 1);
    EXPECT_DOUBLE_EQ(Time::time(), 0.5);
    EXPECT_TRUE(Pause::has(PauseReason::menu));
    EXPECT_TRUE(Application::quit_requested());
    EXPECT_EQ(Random::range(0, 1000000), second_of_b);  // a's stream went on where it stood
}
