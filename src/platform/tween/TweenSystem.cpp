#include "platform/tween/TweenSystem.h"

#include <algorithm>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/TweenRecord.h"

namespace kv {

namespace {
// Summed frame deltas miss a duration by float rounding (15 x 0.02f < 0.3f); this much counts
// as arrived, so a tween ends on the frame its time runs out.
constexpr double kArrive = 1e-5;

using TweenList = std::vector<std::unique_ptr<TweenRecord>>;

// A world's tweens, in the order they were made.
struct State {
    TweenList list;
    uint64_t next_id = 1;
    bool stepping = false;  // the list is being stepped
};
State& state_of(World& world) {
    return world.system_state<State>();
}

TweenList& current_list() {
    return state_of(World::current()).list;
}

Transform* transform_of(const TweenRecord& r) {
    return static_cast<Transform*>(r.target.get());
}

void read_start(TweenRecord& r) {
    switch (r.kind) {
        case TweenKind::position:
            r.from = transform_of(r)->position();
            break;
        case TweenKind::local_position:
            r.from = transform_of(r)->local_position();
            break;
        case TweenKind::local_scale:
            r.from = transform_of(r)->local_scale();
            break;
        case TweenKind::value:
            if (r.read) r.from.x = r.read();
            break;
        case TweenKind::progress:
            break;
    }
}

// Sets the tween's value for eased progress e; at the end the exact end value.
void apply(TweenRecord& r, float e, bool at_end) {
    const Vec3 v = at_end ? r.to : r.from + (r.to - r.from) * e;
    switch (r.kind) {
        case TweenKind::position:
            transform_of(r)->set_position(v);
            break;
        case TweenKind::local_position:
            transform_of(r)->set_local_position(v);
            break;
        case TweenKind::local_scale:
            transform_of(r)->set_local_scale(v);
            break;
        case TweenKind::value:
            if (r.write) r.write(v.x);
            break;
        case TweenKind::progress:
            if (r.write) r.write(at_end ? 1.0f : e);
            break;
    }
}

// A destroyed object's transform stays resolvable until the end of the frame, so a component
// target also counts as gone once its object is.
bool orphaned(const TweenRecord& r) {
    return r.bound && (!r.target || (!r.owner.is_unset() && !r.owner));
}
}  // namespace

void TweenSystem::step(float dt) {
    State& s = state_of(World::current());
    TweenList& list = s.list;
    const bool outer = s.stepping;
    s.stepping = true;
    // Index, not iterators: actions may add tweens to this list while it is walked.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& r = *list[i];
        if (r.dead) continue;
        if (orphaned(r)) {
            r.dead = true;
            continue;
        }
        r.elapsed += dt;
        if (r.elapsed + kArrive < r.delay) continue;
        if (!r.started) {
            r.started = true;
            read_start(r);
        }
        const double active = r.elapsed - r.delay;
        const bool at_end = active + kArrive >= r.duration;
        const float t = at_end ? 1.0f : float(active / r.duration);
        apply(r, ease_progress(r.ease, t), at_end);
        if (!at_end || r.dead) continue;  // killed by its own value callback
        r.dead = true;
        if (orphaned(r)) continue;  // its value callback destroyed the target
        if (auto done = std::move(r.on_complete)) done();
    }
    s.stepping = outer;
    // clear() during the step only marks; the list is compacted here.
    auto& l = s.list;
    l.erase(std::remove_if(l.begin(), l.end(), [](const auto& r) { return r->dead; }), l.end());
}

void TweenSystem::clear(World& world) {
    State& s = state_of(world);
    if (s.stepping) {
        for (auto& r : s.list) r->dead = true;
        return;
    }
    s.list.clear();
}

int TweenSystem::count() {
    int n = 0;
    for (const auto& r : current_list())
        if (!r->dead && !orphaned(*r)) ++n;
    return n;
}

uint64_t TweenSystem::add(std::unique_ptr<TweenRecord> record) {
    State& s = state_of(World::current());
    record->id = s.next_id++;
    const uint64_t id = record->id;
    s.list.push_back(std::move(record));
    return id;
}

TweenRecord* TweenSystem::find(uint64_t id) {
    if (id == 0) return nullptr;
    TweenList& list = current_list();
    // Handles are mostly used right after the tween is made, so search from the newest.
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TweenRecord& r = **it;
        if (r.id == id) return r.dead || orphaned(r) ? nullptr : &r;
        if (r.id < id) break;  // ids grow along the list
    }
    return nullptr;
}

}  // namespace kv
