#pragma once
// Object: the base of everything in a scene that can be destroyed (game objects and components).
// Every object owns a slot in the handle table; Ref<T> checks the slot's generation, so a handle
// to a destroyed object reads as null instead of dangling.
#include <cstdint>
#include <string>

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Index of this object's slot in the handle table.
    uint32_t slot() const { return slot_; }
    /// Generation of the slot while this object lives in it.
    uint32_t generation() const { return generation_; }
    /// Stable per-run id: increases in creation order, so sorting by it is deterministic.
    uint64_t instance_id() const { return instance_id_; }
    /// True once destroy was requested; such an object receives no more calls.
    bool is_destroyed() const { return destroyed_; }

protected:
    friend class World;
    friend class GameObject;
    void mark_destroyed() { destroyed_ = true; }

private:
    uint32_t slot_;
    uint32_t generation_;
    uint64_t instance_id_;
    bool destroyed_ = false;
};

/// The handle table: maps (slot, generation) to live objects. Main thread only.
class HandleTable {
public:
    /// The object in `slot` if its generation matches and it is not destroyed, else null.
    static Object* resolve(uint32_t slot, uint32_t generation);
    /// Like resolve, but also returns objects whose destruction is pending (end of frame).
    static Object* resolve_pending(uint32_t slot, uint32_t generation);

private:
    friend class Object;
    static void acquire(Object* o, uint32_t& slot, uint32_t& generation, uint64_t& id);
    static void release(uint32_t slot);
};
