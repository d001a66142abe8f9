/*
 * Gives each Object a slot and generation, by which a handle can tell whether its target still
 * exists. The constructor acquires the slot, the destructor releases it, and resolving compares
 * generations.
 */
#include "platform/core/Object.h"

#include <vector>

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero Ref is null
    std::vector<uint32_t> free_list;
    uint64_t next_id = 1;
};
Table& table() {
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    HandleTable::acquire(this, slot_, generation_, instance_id_);
}
Object::~Object() {
    HandleTable::release(slot_);
}

void HandleTable::acquire(Object* o, uint32_t& slot, uint32_t& generation, uint64_t& id) {
    auto& t = table();
    if (!t.free_list.empty()) {
        slot = t.free_list.back();
        t.free_list.pop_back();
    } else {
        slot = uint32_t(t.slots.size());
        t.slots.push_back(Slot{});
    }
    t.slots[slot].object = o;
    generation = t.slots[slot].generation;
    // Unlike slots, instance ids are not reused.
    id = t.next_id++;
}

void HandleTable::release(uint32_t slot) {
    auto& t = table();
    t.slots[slot].object = nullptr;
    // Makes old handles stale before the slot is reused: after a release, (5, 1) no longer matches
    // slot 5 at generation 2.
    ++t.slots[slot].generation;
    t.free_list.push_back(slot);
}

// Also returns objects marked destroyed whose destructor has not run yet; resolve() filters those
// out.
Object* HandleTable::resolve_pending(uint32_t slot, uint32_t generation) {
    auto& t = table();
    if (slot == 0 || slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.object : nullptr;
}

Object* HandleTable::resolve(uint32_t slot, uint32_t generation) {
    Object* o = resolve_pending(slot, generation);
    return (o && !o->is_destroyed()) ? o : nullptr;
}
