/*
 * Lets a test read back which callbacks a behaviour received. The lifecycle hooks append to one
 * list, which keeps their order, while updates only raise a counter and so do not bury that list.
 * Scene text can name the type once register_probe has added it to the current registry.
 */
#pragma once
// A test behaviour that records its hooks and can run a routine.
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

class Probe : public Behaviour {
public:
    Ref<GameObject> target;
    Ref<Probe> peer;
    std::vector<Ref<GameObject>> items;
    int number = 0;
    float speed = 0;
    std::string label;
    Vec3 offset{0.0f};

    std::vector<std::string> calls;
    int updates = 0;

    static void describe(TypeInfo<Probe>& t) {
        t.field("target", &Probe::target)
            .field("peer", &Probe::peer)
            .field("items", &Probe::items)
            .field("number", &Probe::number)
            .field("speed", &Probe::speed)
            .field("label", &Probe::label)
            .field("offset", &Probe::offset)
            .method("bump", &Probe::bump);
    }
    void bump() { ++number; }

    void awake() override { calls.push_back("awake"); }
    void on_enable() override { calls.push_back("enable"); }
    void start() override { calls.push_back("start"); }
    void update() override { ++updates; }
    void on_disable() override { calls.push_back("disable"); }
    void on_destroy() override { calls.push_back("destroy"); }
};

// Several test files include this header, so the function must be inline to avoid duplicate
// definitions at link time.
inline void register_probe() {
    Registry::current().add<Probe>("Probe");
}
