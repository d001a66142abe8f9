#include "platform/core/Object.h"

#include <cassert>

#include "platform/core/World.h"

namespace kv {

namespace {
// The live handle tables by index, as Box2D keeps its worlds: the one process-wide list a handle
// needs to find its world. A freed index comes back with the next generation.
struct TableList {
    struct Entry {
        HandleTable* table = nullptr;
        uint16_t generation = 0;
    };
    std::vector<Entry> entries;
    std::vector<uint16_t> free;
};
TableList& tables() {
    static TableList list;
    return list;
}
}  // namespace

Object::Object() {
    // An object belongs to the world that is current when it is made (the one creating it). One
    // made outside any world (a component a test builds on its own) has no slot: handles to it
    // read null.
    if (World::has_current()) World::current().handles().acquire(this);
}
Object::~Object() {
    if (table_) table_->release(slot_);
}

HandleTable::HandleTable() {
    auto& list = tables();
    uint16_t index;
    if (!list.free.empty()) {
        index = list.free.back();
        list.free.pop_back();
    } else {
        assert(list.entries.size() < 0xffff && "too many worlds alive at once");
        index = uint16_t(list.entries.size());
        list.entries.push_back({});
    }
    auto& e = list.entries[index];
    e.table = this;
    if (++e.generation == 0) e.generation = 1;
    id_ = WorldId{index, e.generation};
}

HandleTable::~HandleTable() {
    auto& list = tables();
    list.entries[id_.index].table = nullptr;
    list.free.push_back(id_.index);
}

void HandleTable::acquire(Object* o) {
    uint32_t slot;
    if (!free_list_.empty()) {
        slot = free_list_.back();
        free_list_.pop_back();
    } else {
        slot = uint32_t(slots_.size());
        slots_.push_back(Slot{});
    }
    slots_[slot].object = o;
    o->table_ = this;
    o->world_id_ = id_;
    o->slot_ = slot;
    o->generation_ = slots_[slot].generation;
    o->instance_id_ = next_id_++;
}

void HandleTable::release(uint32_t slot) {
    slots_[slot].object = nullptr;
    ++slots_[slot].generation;
    free_list_.push_back(slot);
}

Object* HandleTable::find(uint32_t slot, uint32_t generation) const {
    if (slot == 0 || slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    return s.generation == generation ? s.object : nullptr;
}

Object* HandleTable::resolve_pending(WorldId world, uint32_t slot, uint32_t generation) {
    const auto& list = tables();
    if (world.index >= list.entries.size()) return nullptr;
    const auto& e = list.entries[world.index];
    if (!e.table || e.generation != world.generation) return nullptr;
    return e.table->find(slot, generation);
}

Object* HandleTable::resolve(WorldId world, uint32_t slot, uint32_t generation) {
    Object* o = resolve_pending(world, slot, generation);
    return (o && !o->is_destroyed()) ? o : nullptr;
}

}  // namespace kv
