/*
 * Turns physics callbacks into text that tests can count. Trigger hooks go straight to note(),
 * while collision hooks and controller hits first store a copy of their struct for detailed
 * checks. So events keeps one order across all kinds, and collisions and hits keep the data behind
 * them. Entries pile up until clear(), which leaves fixed_steps and shared_log alone.
 */
#pragma once
// A test behaviour that records every physics hook it hears, as "kind:other-object-name".
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

class ContactProbe : public Behaviour {
public:
    std::vector<std::string> events;
    std::vector<Collision> collisions;
    std::vector<ControllerColliderHit> hits;

    int fixed_steps = 0;
    // Not owned, and null turns it off. Probes pointed at the same vector show the call order
    // between objects.
    std::vector<std::string>* shared_log = nullptr;  // "Me>kind:Other", in call order

    static void describe(TypeInfo<ContactProbe>&) {}

    void fixed_update() override { ++fixed_steps; }

    void on_trigger_enter(Collider* c) override { note("trigger_enter", c); }
    void on_trigger_stay(Collider* c) override { note("trigger_stay", c); }
    void on_trigger_exit(Collider* c) override { note("trigger_exit", c); }
    void on_collision_enter(const Collision& c) override { hear("collision_enter", c); }
    void on_collision_stay(const Collision& c) override { hear("collision_stay", c); }
    void on_collision_exit(const Collision& c) override { hear("collision_exit", c); }
    void on_controller_collider_hit(const ControllerColliderHit& h) override {
        hits.push_back(h);
        note("hit", h.collider);
    }

    /// How many recorded events equal `event` exactly.
    int count(const std::string& event) const {
        int n = 0;
        for (const std::string& e : events) n += e == event;
        return n;
    }
    void clear() {
        events.clear();
        collisions.clear();
        hits.clear();
    }

private:
    void note(const char* kind, Collider* c) {
        // The name is copied at once, so the entry stays readable after the other object is
        // destroyed.
        events.push_back(std::string(kind) + ":" + (c ? c->game_object()->name() : "null"));
        if (shared_log) shared_log->push_back(game_object()->name() + ">" + events.back());
    }
    void hear(const char* kind, const Collision& c) {
        collisions.push_back(c);
        note(kind, c.collider);
    }
};

inline void register_contact_probe(Registry& r) {
    r.add<ContactProbe>("ContactProbe");
}
