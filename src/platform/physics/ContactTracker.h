#pragma once
// ContactTracker: turns the set of touching pairs seen in each step into enter / stay / exit
// events, one per pair, sorted by (smaller id, larger id).
#include <map>
#include <utility>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace kv {

class ContactTracker {
public:
    /// Records that a and b touch in this step; `normal` points toward a. Keeps the deepest point.
    void touch(BodyId a, BodyId b, bool is_trigger, const Vec3& point, const Vec3& normal,
               float distance);
    /// Ends the step: compares its pairs with the previous step's and builds the events.
    void finish_step();
    /// Events built by the last finish_step.
    const std::vector<Contact>& events() const { return events_; }
    /// Forgets every pair without reporting exits.
    void clear();

private:
    struct Touch {
        Contact contact;
        float distance = 0.0f;
    };
    using Key = std::pair<BodyId, BodyId>;
    std::map<Key, Touch> current_;
    std::map<Key, Touch> previous_;
    std::vector<Contact> events_;
};

}  // namespace kv
