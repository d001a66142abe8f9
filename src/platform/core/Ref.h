#pragma once
// Ref<T>: a generation-checked handle to a GameObject or component of one world (the world, the
// slot and the slot's generation, as Box2D's ids). It reads as null once the target is destroyed
// (at once, not only at the end of the frame) or its world is gone, and never resolves in another
// world. Store these across frames, never raw pointers.
#include <cassert>
#include <cstdint>
#include <type_traits>

#include "platform/core/Object.h"

namespace kv {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            world_ = target->world_id();
            slot_ = target->slot();
            generation_ = target->generation();
        }
    }
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    /// The target, or null when it is gone.
    T* get() const {
        Object* o = HandleTable::resolve(world_, slot_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const {
        T* t = get();
        assert(t && "Ref<T> used after its target was destroyed: test the handle before use");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    /// The target even while its destruction is pending (copying and remapping only).
    Object* pending_object() const { return HandleTable::resolve_pending(world_, slot_, generation_); }
    /// True when the handle was never set (as opposed to set and then destroyed).
    bool is_unset() const { return slot_ == 0; }

    bool operator==(const Ref& o) const {
        return world_ == o.world_ && slot_ == o.slot_ && generation_ == o.generation_;
    }
    bool operator!=(const Ref& o) const { return !(*this == o); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator!=(std::nullptr_t) const { return get() != nullptr; }

private:
    WorldId world_;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace kv
