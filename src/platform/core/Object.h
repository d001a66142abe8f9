#pragma once
// Object: the base of everything in a scene that can be destroyed (game objects and components).
// Every object owns a slot in its world's handle table; Ref<T> names the world, the slot and the
// slot's generation, so a handle to a destroyed object reads as null instead of dangling, and a
// handle from one world never reaches an object of another.
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

/// Which world a handle belongs to: the index of the world's handle table among the live tables,
/// and the generation of that index (a world created later in the same index gets a new one).
struct WorldId {
    uint16_t index = 0;
    uint16_t generation = 0;  // 0 is never a live table's generation, so a zero id is no world
    bool operator==(const WorldId&) const = default;
};

class HandleTable;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The world whose handle table holds this object.
    WorldId world_id() const { return world_id_; }
    /// Index of this object's slot in its world's handle table.
    uint32_t slot() const { return slot_; }
    /// Generation of the slot while this object lives in it.
    uint32_t generation() const { return generation_; }
    /// Stable per-world id: increases in creation order, so sorting by it is deterministic.
    uint64_t instance_id() const { return instance_id_; }
    /// True once destroy was requested; such an object receives no more calls.
    bool is_destroyed() const { return destroyed_; }

protected:
    friend class World;
    friend class GameObject;
    friend class HandleTable;
    void mark_destroyed() { destroyed_ = true; }

private:
    HandleTable* table_ = nullptr;
    WorldId world_id_;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
    uint64_t instance_id_ = 0;
    bool destroyed_ = false;
};

/// One world's handle table: maps (slot, generation) to its live objects. Each World owns one;
/// a handle names its table by WorldId, looked up among the live tables. Main thread only.
class HandleTable {
public:
    HandleTable();
    ~HandleTable();
    HandleTable(const HandleTable&) = delete;
    HandleTable& operator=(const HandleTable&) = delete;

    WorldId id() const { return id_; }

    /// The object of world `world` in `slot` if the world is alive, the slot's generation matches
    /// and the object is not destroyed; else null.
    static Object* resolve(WorldId world, uint32_t slot, uint32_t generation) {
        Object* o = resolve_pending(world, slot, generation);
        return (o && !o->is_destroyed()) ? o : nullptr;
    }
    /// Like resolve, but also returns objects whose destruction is pending (end of frame).
    /// Inline: every Ref read comes here, many times a frame.
    static Object* resolve_pending(WorldId world, uint32_t slot, uint32_t generation) {
        if (world.index >= live_.entries.size()) return nullptr;
        const LiveTable& e = live_.entries[world.index];
        if (!e.table || e.generation != world.generation) return nullptr;
        return e.table->find(slot, generation);
    }

private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // The live handle tables by index, as Box2D keeps its worlds: the one process-wide list a
    // handle needs to find its world. A freed index comes back with the next generation.
    struct LiveTable {
        HandleTable* table = nullptr;
        uint16_t generation = 0;
    };
    struct LiveTables {
        std::vector<LiveTable> entries;
        std::vector<uint16_t> free;
    };
    static inline LiveTables live_;  // constant-initialised: no order-of-start-up question
    void acquire(Object* o);
    void release(uint32_t slot);
    Object* find(uint32_t slot, uint32_t generation) const {
        if (slot == 0 || slot >= slots_.size()) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }

    WorldId id_;
    std::vector<Slot> slots_{Slot{}};  // slot 0 is never used, so a zero Ref is null
    std::vector<uint32_t> free_list_;
    uint64_t next_id_ = 1;
};

}  // namespace kv
