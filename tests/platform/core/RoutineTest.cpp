#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/core/Time.h"
#include "support/SceneHarness.h"

using namespace kv;

namespace {
void reg_routine(Registry&) {
    register_probe();
}

struct StepLog {
    std::vector<std::pair<std::string, double>> steps;
};

Routine blink(StepLog& log, Ref<GameObject> target) {
    log.steps.push_back({"begin", Time::time()});
    co_await wait_seconds(0.5);
    log.steps.push_back({"half", Time::time()});
    if (!target) co_return;
    co_await next_frame();
    log.steps.push_back({"next", Time::time()});
}

Routine child(StepLog& log) {
    co_await wait_seconds(0.1);
    log.steps.push_back({"child", Time::time()});
}

Routine parent(StepLog& log) {
    co_await child(log);
    log.steps.push_back({"parent", Time::time()});
    co_await end_of_frame();
    log.steps.push_back({"eof", Time::time()});
}

Probe* routine_probe(SceneHarness& h) {
    EXPECT_TRUE(h.load_text(
        R"({"objects": [{"id": "p", "name": "P", "components": [{"type": "Probe"}]}]})"));
    return h.get<Probe>("p");
}
}  // namespace

TEST(Routine, WaitsGameSecondsThenFrames) {
    SceneHarness h(reg_routine);
    Probe* p = routine_probe(h);
    StepLog log;
    h.step();
    p->start_routine(blink(log, p->game_object()));
    ASSERT_EQ(log.steps.size(), 1u);  // runs at once up to the first wait
    h.step_seconds(0.45);
    EXPECT_EQ(log.steps.size(), 1u);
    int guard = 0;
    while (log.steps.size() < 2 && guard++ < 10) h.step();
    ASSERT_EQ(log.steps.size(), 2u);
    EXPECT_NEAR(log.steps[1].second - log.steps[0].second, 0.5, 1.0 / 60 + 1e-6);
    EXPECT_GE(log.steps[1].second - log.steps[0].second, 0.5 - 1e-6);
    h.step();
    ASSERT_EQ(log.steps.size(), 3u);
    EXPECT_EQ(p->routine_count(), 0);
}

TEST(Routine, AwaitedRoutineResumesItsCallerInTheSameStep) {
    SceneHarness h(reg_routine);
    Probe* p = routine_probe(h);
    StepLog log;
    h.step();
    p->start_routine(parent(log));
    h.step_seconds(0.2);
    ASSERT_EQ(log.steps.size(), 3u);
    EXPECT_EQ(log.steps[0].first, "child");
    EXPECT_EQ(log.steps[1].first, "parent");
    EXPECT_EQ(log.steps[0].second, log.steps[1].second);
    EXPECT_EQ(log.steps[2].first, "eof");
    EXPECT_EQ(log.steps[2].second, log.steps[1].second);  // end of the same frame
}

// Stopping: the owner disabled, its object hidden, destroyed, or the scene replaced.
TEST(Routine, StopsWithItsOwner) {
    const std::vector<std::string> ways = {"disable", "hide", "destroy", "scene"};
    for (const std::string& way : ways) {
        SCOPED_TRACE(way);
        SceneHarness h(reg_routine);
        Probe* p = routine_probe(h);
        StepLog log;
        h.step();
        p->start_routine(blink(log, p->game_object()));
        EXPECT_EQ(p->routine_count(), 1);
        if (way == "disable") p->set_enabled(false);
        if (way == "hide") p->game_object()->set_active(false);
        if (way == "destroy") h.world().destroy(p->game_object());
        if (way == "scene") h.world().replace_scene("Other");
        h.step_seconds(1.0);
        EXPECT_EQ(log.steps.size(), 1u);
        if (way == "disable" || way == "hide") {
            EXPECT_EQ(p->routine_count(), 0);
            // Enabling again does not bring the stopped routine back.
            p->set_enabled(true);
            p->game_object()->set_active(true);
            h.step_seconds(1.0);
            EXPECT_EQ(log.steps.size(), 1u);
        }
    }
}

// A routine that stops its own owner from inside (hides or destroys its object, or disables its
// behaviour) finishes the step it is in and never runs again; its frame is not freed under it.
Routine stop_own_owner(StepLog& log, Probe* p, std::string way) {
    co_await next_frame();
    log.steps.push_back({"before", Time::time()});
    if (way == "disable") p->set_enabled(false);
    if (way == "hide") p->game_object()->set_active(false);
    if (way == "destroy") World::current().destroy(p->game_object());
    std::string still_here = way + " done";  // locals of the running frame are still alive
    log.steps.push_back({still_here, Time::time()});
    co_await next_frame();
    log.steps.push_back({"after", Time::time()});
}

Routine wait_forever(StepLog& log) {
    co_await wait_seconds(100.0);
    log.steps.push_back({"sibling", Time::time()});
}

TEST(Routine, StoppingItsOwnOwnerFromInsideEndsItAfterTheStepItIsIn) {
    for (const std::string way : {"disable", "hide", "destroy"}) {
        SCOPED_TRACE(way);
        SceneHarness h(reg_routine);
        Probe* p = routine_probe(h);
        StepLog log;
        h.step();
        p->start_routine(wait_forever(log));  // a sibling stopped with it
        p->start_routine(stop_own_owner(log, p, way));
        EXPECT_EQ(p->routine_count(), 2);
        h.step(3);
        ASSERT_EQ(log.steps.size(), 2u);
        EXPECT_EQ(log.steps[0].first, "before");
        EXPECT_EQ(log.steps[1].first, way + " done");
        if (way != "destroy") {
            EXPECT_EQ(p->routine_count(), 0);
        }
        h.step_seconds(1.0);
        EXPECT_EQ(log.steps.size(), 2u);
    }
}

TEST(Routine, WaitUntilChecksEachFrame) {
    SceneHarness h(reg_routine);
    Probe* p = routine_probe(h);
    bool flag = false;
    int after = 0;
    h.step();
    auto r = [&]() -> Routine {
        co_await wait_until([&] { return flag; });
        ++after;
    };
    p->start_routine(r());
    h.step(5);
    EXPECT_EQ(after, 0);
    flag = true;
    h.step();
    EXPECT_EQ(after, 1);
}

namespace {
struct FrameLog {
    std::vector<std::pair<std::string, int64_t>> steps;
};
Routine two_frames(FrameLog& log, const char* who) {
    log.steps.push_back({std::string(who) + " begins", Time::frame_count()});
    co_await next_frame();
    log.steps.push_back({std::string(who) + " ends", Time::frame_count()});
}
// Started on a later behaviour, it starts one on an earlier behaviour, which the pass has passed.
Routine hand_over(FrameLog& log, Probe* earlier) {
    log.steps.push_back({"later begins", Time::frame_count()});
    co_await next_frame();
    earlier->start_routine(two_frames(log, "earlier"));
    log.steps.push_back({"later ends", Time::frame_count()});
}
}  // namespace

// The routine passes skip their walk while no behaviour holds a routine; a routine started after
// idle frames, or from inside a pass on a behaviour the pass has passed, still runs on its frame.
TEST(Routine, OneStartedAfterIdleFramesOrFromInsideAPassRunsOnItsFrame) {
    SceneHarness h(reg_routine);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "a", "components": [{"type": "Probe"}]},
      {"id": "b", "components": [{"type": "Probe"}]}]})"));
    Probe* a = h.get<Probe>("a");
    Probe* b = h.get<Probe>("b");
    h.step(5);  // nothing holds a routine
    FrameLog log;
    const int64_t f = Time::frame_count();
    b->start_routine(hand_over(log, a));
    h.step(4);
    const std::vector<std::pair<std::string, int64_t>> want = {
        {"later begins", f},     {"earlier begins", f + 1}, {"later ends", f + 1},
        {"earlier ends", f + 2}};
    EXPECT_EQ(log.steps, want);
    EXPECT_EQ(a->routine_count() + b->routine_count(), 0);

    // Idle again, then a routine started between frames resumes at the next pass.
    h.step(3);
    const int64_t g = Time::frame_count();
    a->start_routine(two_frames(log, "again"));
    h.step();
    ASSERT_EQ(log.steps.size(), 6u);
    EXPECT_EQ(log.steps[5], (std::pair<std::string, int64_t>{"again ends", g + 1}));
}

namespace {
// Started on an earlier behaviour, it starts one on a later behaviour, which the pass has still
// to meet.
Routine pass_on(FrameLog& log, Probe* later) {
    log.steps.push_back({"first begins", Time::frame_count()});
    co_await next_frame();
    later->start_routine(two_frames(log, "second"));
    log.steps.push_back({"first ends", Time::frame_count()});
}
}  // namespace

TEST(Routine, OneStartedFromInsideAPassOnABehaviourTheWalkHasStillToMeetRunsInThatPass) {
    SceneHarness h(reg_routine);
    ASSERT_TRUE(h.load_text(R"({"objects": [
      {"id": "a", "components": [{"type": "Probe"}]},
      {"id": "b", "components": [{"type": "Probe"}]},
      {"id": "c", "components": [{"type": "Probe"}]}]})"));
    Probe* a = h.get<Probe>("a");
    Probe* b = h.get<Probe>("b");
    Probe* c = h.get<Probe>("c");
    h.step(2);
    FrameLog log;
    // c holds a routine all along, so the pass goes on past b either way.
    const int64_t f = Time::frame_count();
    c->start_routine(two_frames(log, "c"));
    a->start_routine(pass_on(log, b));
    h.step(4);
    // The pass that a's routine starts b's in meets b later on, as a walk of all would.
    const std::vector<std::pair<std::string, int64_t>> want = {
        {"c begins", f},          {"first begins", f}, {"second begins", f + 1},
        {"first ends", f + 1},    {"second ends", f + 1}, {"c ends", f + 1}};
    EXPECT_EQ(log.steps, want);
    EXPECT_EQ(a->routine_count() + b->routine_count() + c->routine_count(), 0);
}
