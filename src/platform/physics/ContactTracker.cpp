/*
 * Gathers the touching pairs of a step and compares them with those of the step before to make
 * events. All touch() calls of a step come first, then one finish_step(), which turns current_
 * into the new previous_.
 */
#include "platform/physics/ContactTracker.h"

namespace kv {

void ContactTracker::touch(BodyId a, BodyId b, bool is_trigger, const Vec3& point,
                           const Vec3& normal, float distance) {
    Vec3 n = normal;
    // One key per pair whatever the argument order: touch(7, 3) is stored as (3, 7) with the
    // normal negated, so it still points toward id_a.
    if (b < a) {
        std::swap(a, b);
        n = -n;
    }
    auto [it, added] = current_.try_emplace(Key(a, b));
    Touch& t = it->second;
    // Smaller is deeper: -0.02 replaces -0.01, and a tie keeps the first point.
    if (!added && t.distance <= distance) return;
    t.distance = distance;
    t.contact.id_a = a;
    t.contact.id_b = b;
    t.contact.is_trigger = is_trigger;
    t.contact.point = is_trigger ? Vec3(0.0f) : point;
    t.contact.normal = is_trigger ? Vec3(0.0f) : n;
}

void ContactTracker::finish_step() {
    events_.clear();
    // Both maps are ordered by key, so one merge pass yields the events already sorted.
    auto cur = current_.begin();
    auto prev = previous_.begin();
    // Previous (1,2), (1,4) and current (1,2), (1,3) give stay, enter (1,3), exit (1,4).
    while (cur != current_.end() || prev != previous_.end()) {
        if (prev == previous_.end() || (cur != current_.end() && cur->first < prev->first)) {
            cur->second.contact.kind = ContactKind::enter;
            events_.push_back(cur->second.contact);
            ++cur;
        } else if (cur == current_.end() || prev->first < cur->first) {
            Contact exit = prev->second.contact;
            exit.kind = ContactKind::exit;
            exit.point = Vec3(0.0f);
            exit.normal = Vec3(0.0f);
            events_.push_back(exit);
            ++prev;
        } else {
            cur->second.contact.kind = ContactKind::stay;
            events_.push_back(cur->second.contact);
            ++cur;
            ++prev;
        }
    }
    previous_.swap(current_);
    current_.clear();
}

void ContactTracker::clear() {
    current_.clear();
    previous_.clear();
    events_.clear();
}

}  // namespace kv
