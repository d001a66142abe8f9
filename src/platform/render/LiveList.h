#pragma once
// LiveList<T>: the components of one type that are active and enabled right now, kept by the
// components themselves as their activation changes, so per-frame systems never scan every
// object. Each world keeps its own list of each type (live_list). Entries are handles: a
// component destroyed without hooks leaves an entry that reads null and is dropped on the next
// walk. Order is not creation order (removal swaps in the last entry).
#include <cstddef>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace kv {

template <typename T>
class LiveList {
public:
    /// `index` is the member in T that remembers the entry's place (-1 when absent).
    explicit LiveList(int T::*index) : index_(index) {}

    /// Adds or removes a component as it becomes live or stops being live.
    void update(T* c, bool live) {
        int& i = c->*index_;
        const bool listed = i >= 0 && size_t(i) < refs_.size() && refs_[i].pending_object() == c;
        if (live && !listed) {
            i = int(refs_.size());
            refs_.push_back(Ref<T>(c));
        } else if (!live && listed) {
            remove_at(size_t(i));
            i = -1;
        } else if (!live) {
            i = -1;
        }
    }

    /// Calls f(T*) for every live entry, dropping entries whose target is gone.
    template <typename F>
    void for_each(F&& f) {
        for (size_t k = 0; k < refs_.size();) {
            T* t = refs_[k].get();
            if (!t) {
                if (Object* pending = refs_[k].pending_object())
                    static_cast<T*>(pending)->*index_ = -1;
                remove_at(k);
                continue;
            }
            f(t);
            ++k;
        }
    }

    /// Number of entries (some may read null until the next walk).
    size_t size() const { return refs_.size(); }

private:
    void remove_at(size_t k) {
        if (k + 1 != refs_.size()) {
            refs_[k] = refs_.back();
            if (Object* moved = refs_[k].pending_object()) static_cast<T*>(moved)->*index_ = int(k);
        }
        refs_.pop_back();
    }

    int T::*index_;
    std::vector<Ref<T>> refs_;
};

/// The current world's list of the live T, whose member `Index` remembers each entry's place.
template <typename T, int T::*Index>
LiveList<T>& live_list() {
    struct Live : LiveList<T> {
        Live() : LiveList<T>(Index) {}
    };
    return World::current_state<Live>();
}

}  // namespace kv
