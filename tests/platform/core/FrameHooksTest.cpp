// The frame's passes skip a behaviour's per-frame hook once its empty default has run; these
// tests make sure that only that hook of that behaviour is skipped.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

using namespace kv;

namespace {
struct Counts {
    int update = 0, fixed = 0, late = 0;
};
struct OnlyUpdate : Behaviour {
    Counts n;
    void update() override { ++n.update; }
};
struct OnlyFixed : Behaviour {
    Counts n;
    void fixed_update() override { ++n.fixed; }
};
struct OnlyLate : Behaviour {
    Counts n;
    void late_update() override { ++n.late; }
};
struct Every : Behaviour {
    Counts n;
    void update() override { ++n.update; }
    void fixed_update() override { ++n.fixed; }
    void late_update() override { ++n.late; }
};
struct NoHooks : Behaviour {};

void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) {
        w.run_fixed_update();
        w.run_start();
        w.run_update();
        w.run_late_update();
    }
}
}  // namespace

TEST(FrameHooks, EachOverriddenHookRunsEveryFrameBesideEmptyOnes) {
    World w;
    w.make_current();
    // Behaviours of every shape share one object, and each also has an object of its own.
    GameObject* shared = w.create_object("shared");
    auto* u = shared->add_component<OnlyUpdate>();
    auto* f = shared->add_component<OnlyFixed>();
    auto* l = shared->add_component<OnlyLate>();
    shared->add_component<NoHooks>();
    auto* e = w.create_object("every")->add_component<Every>();
    auto* u2 = w.create_object("update")->add_component<OnlyUpdate>();
    frames(w, 1);  // the first pass starts them; fixed steps reach started behaviours only
    frames(w, 3);
    EXPECT_EQ(u->n.update, 4);
    EXPECT_EQ(u2->n.update, 4);
    EXPECT_EQ(f->n.fixed, 3);
    EXPECT_EQ(l->n.late, 4);
    EXPECT_EQ(e->n.update, 4);
    EXPECT_EQ(e->n.fixed, 3);
    EXPECT_EQ(e->n.late, 4);

    // Disabled for a while and enabled again: the hooks come back with it.
    u->set_enabled(false);
    frames(w, 2);
    u->set_enabled(true);
    frames(w, 2);
    EXPECT_EQ(u->n.update, 6);
}

namespace {
// Writes its name to a shared log on each update; the killer also destroys a victim and frees
// it at once, in the middle of the pass.
struct Logger : Behaviour {
    std::string* log = nullptr;
    char name = '?';
    GameObject* victim = nullptr;
    void update() override {
        *log += name;
        if (victim) {
            game_object()->world()->destroy(victim);
            game_object()->world()->flush_destroyed();
            victim = nullptr;
        }
    }
};
}  // namespace

TEST(FrameHooks, APassThatLosesBehavioursGoesOnWhereAWalkOfAllOfThemWould) {
    World w;
    w.make_current();
    std::string log;
    std::vector<Logger*> all;
    for (int i = 0; i < 3; ++i) w.create_object("idle")->add_component<NoHooks>();
    for (char c : std::string("AKBC")) {
        auto* b = w.create_object(std::string(1, c))->add_component<Logger>();
        b->log = &log;
        b->name = c;
        all.push_back(b);
    }
    frames(w, 2);
    all[1]->victim = all[0]->game_object();
    log.clear();
    frames(w, 2);
    // A's removal moves everyone after it one place down, so the walk goes on past B this
    // pass; the next pass meets every survivor.
    EXPECT_EQ(log, "AKCKBC");
}

namespace {
// Writes its name to a shared log when it starts; it may also free a victim at once, or make a
// new starter, from inside its start.
struct Starter : Behaviour {
    std::string* log = nullptr;
    char name = '?';
    GameObject* victim = nullptr;
    char spawn = 0;
    void start() override {
        *log += name;
        World* w = game_object()->world();
        if (victim) {
            w->destroy(victim);
            w->flush_destroyed();
        }
        if (spawn) {
            auto* s = w->create_object(std::string(1, spawn))->add_component<Starter>();
            s->log = log;
            s->name = spawn;
        }
    }
};

Starter* starter(World& w, std::string& log, char name) {
    auto* s = w.create_object(std::string(1, name))->add_component<Starter>();
    s->log = &log;
    s->name = name;
    return s;
}

// One start pass, logged between bars.
void start_pass(World& w, std::string& log) {
    w.run_start();
    log += '|';
}
}  // namespace

TEST(FrameHooks, StartsComeOnTheFramesAndInTheOrderOfAWalkOfEveryBehaviour) {
    World w;
    w.make_current();
    std::string log;
    // Started long ago, and a behaviour of a hidden object that cannot start yet.
    for (int i = 0; i < 3; ++i) w.create_object("idle")->add_component<NoHooks>();
    Starter* hidden = starter(w, log, 'H');
    hidden->game_object()->set_active(false);
    start_pass(w, log);
    start_pass(w, log);
    EXPECT_EQ(log, "||");

    // Shown again, it starts on the next pass, once.
    hidden->game_object()->set_active(true);
    start_pass(w, log);
    start_pass(w, log);
    EXPECT_EQ(log, "||H||");

    // One made disabled starts on the pass after it is enabled.
    log.clear();
    Starter* off = starter(w, log, 'D');
    off->set_enabled(false);
    start_pass(w, log);
    start_pass(w, log);
    off->set_enabled(true);
    start_pass(w, log);
    EXPECT_EQ(log, "||D|");

    // A start that shows a behaviour the pass has gone by already: it starts on the next pass.
    log.clear();
    Starter* early = starter(w, log, 'E');
    early->game_object()->set_active(false);
    start_pass(w, log);
    starter(w, log, 'S');
    struct Shows : Behaviour {
        GameObject* target = nullptr;
        void start() override { target->set_active(true); }
    };
    w.create_object("shows")->add_component<Shows>()->target = early->game_object();
    start_pass(w, log);
    start_pass(w, log);
    start_pass(w, log);
    EXPECT_EQ(log, "|S|E||");

    // K frees an old behaviour and makes N while it starts: everyone after K moves one place
    // down, so the walk passes over B this pass; N lands within the count the pass began with,
    // so it starts in this pass, after C.
    log.clear();
    Starter* k = starter(w, log, 'K');
    starter(w, log, 'B');
    starter(w, log, 'C');
    k->victim = w.find_named("idle");
    k->spawn = 'N';
    start_pass(w, log);
    start_pass(w, log);
    start_pass(w, log);
    EXPECT_EQ(log, "KCN|B||");
}

namespace {
// Writes its name to a shared log on each update, and does its one-off act, if it has one,
// right after.
struct Actor : Behaviour {
    std::string* log = nullptr;
    char name = '?';
    std::function<void()> act;
    void update() override {
        *log += name;
        if (auto a = std::exchange(act, nullptr)) a();
    }
};
}  // namespace

TEST(FrameHooks, WhatAnUpdateShowsHidesOrEnablesRunsWhenAWalkOfEveryBehaviourWouldRunIt) {
    // A, T and B update in that order; B's object hangs under P. After a first frame that
    // starts them all, `before` makes the scene, then T does `act` in its next update. Each
    // frame's log ends with a bar.
    struct Parts {
        World& w;
        Actor *a, *t, *b;
        GameObject* p;
        std::function<Actor*(char)> make;
        Actor* h = nullptr;
    };
    struct Shows : Behaviour {
        GameObject* target = nullptr;
        void start() override { target->set_active(true); }
    };
    struct Case {
        const char* what;
        std::function<void(Parts&)> before, act;
        const char* log;
    };
    const std::vector<Case> cases = {
        {"a later one is shown", [](Parts& s) { s.b->game_object()->set_active(false); },
         [](Parts& s) { s.b->game_object()->set_active(true); }, "AT|ATB|ATB|ATB|"},
        {"a later one's parent is shown", [](Parts& s) { s.p->set_active(false); },
         [](Parts& s) { s.p->set_active(true); }, "AT|ATB|ATB|ATB|"},
        {"a later one is enabled", [](Parts& s) { s.b->set_enabled(false); },
         [](Parts& s) { s.b->set_enabled(true); }, "AT|ATB|ATB|ATB|"},
        {"an earlier one is shown", [](Parts& s) { s.a->game_object()->set_active(false); },
         [](Parts& s) { s.a->game_object()->set_active(true); }, "TB|TB|ATB|ATB|"},
        {"a later one is hidden", [](Parts&) {},
         [](Parts& s) { s.b->game_object()->set_active(false); }, "ATB|AT|AT|AT|"},
        {"a later one is disabled", [](Parts&) {}, [](Parts& s) { s.b->set_enabled(false); },
         "ATB|AT|AT|AT|"},
        {"a new one is made: it starts and runs from the next frame on", [](Parts&) {},
         [](Parts& s) { s.make('N'); },
         "ATB|ATB|ATBN|ATBN|"},
        {"a later one is hidden and shown again by one act",
         [](Parts& s) { s.b->game_object()->set_active(false); },
         [](Parts& s) {
             s.b->game_object()->set_active(true);
             s.b->game_object()->set_active(false);
             s.b->game_object()->set_active(true);
         },
         "AT|ATB|ATB|ATB|"},
        {"one that never started is shown by a later start: it starts on the next frame",
         [](Parts& s) {
             s.h = s.make('H');
             s.h->game_object()->set_active(false);
         },
         [](Parts& s) {
             s.w.create_object("shows")->add_component<Shows>()->target = s.h->game_object();
         },
         "ATB|ATB|ATB|ATBH|"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.make_current();
        std::string log;
        for (int i = 0; i < 3; ++i) w.create_object("idle")->add_component<NoHooks>();
        auto actor = [&](char name, Transform* parent) {
            GameObject* go = w.create_object(std::string(1, name));
            if (parent) go->transform()->set_parent(parent, false);
            auto* x = go->add_component<Actor>();
            x->log = &log;
            x->name = name;
            return x;
        };
        GameObject* p = w.create_object("P");
        Parts s{w, actor('A', nullptr), actor('T', nullptr), actor('B', p->transform()), p,
                [&](char name) { return actor(name, nullptr); }};
        frames(w, 1);
        log.clear();
        c.before(s);
        frames(w, 1);
        log += '|';
        s.t->act = [&] { c.act(s); };
        for (int i = 0; i < 3; ++i) {
            frames(w, 1);
            log += '|';
        }
        EXPECT_EQ(log, c.log);
    }
}
