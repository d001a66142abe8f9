#include "platform/core/Object.h"

#include <cassert>

#include "platform/core/World.h"

namespace kv {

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
    auto& list = live_;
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
    auto& list = live_;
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

}  // namespace kv
