#pragma once
// UiLiveList<T>: the components of one UI kind that are live now (enabled, on an active object of
// a loaded scene), kept up to date as they come and go through on_activation_changed, so that
// the UI pass visits them without walking the whole UI tree each frame. Each world keeps its own
// list. Handles, not pointers: a component destroyed without hooks leaves an entry that simply
// reads null.
#include <algorithm>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace kv {

template <typename T>
class UiLiveList {
public:
    /// Records a change of the component's live state.
    static void changed(T* c, bool live) {
        auto& l = list();
        l.erase(std::remove_if(l.begin(), l.end(),
                               [c](const Ref<T>& r) {
                                   T* t = r.get();
                                   return !t || t == c;
                               }),
                l.end());
        if (live) l.push_back(Ref<T>(c));
    }
    /// The live ones of the current world, oldest first.
    static std::vector<Ref<T>> of_current_world() {
        std::vector<Ref<T>> out;
        if (!World::has_current()) return out;
        const WorldId world = World::current().id();
        for (const Ref<T>& r : list())
            if (T* t = r.get(); t && t->world_id() == world) out.push_back(r);
        std::sort(out.begin(), out.end(), [](const Ref<T>& a, const Ref<T>& b) {
            return a->instance_id() < b->instance_id();
        });
        return out;
    }

private:
    struct Live {
        std::vector<Ref<T>> list;
    };
    static std::vector<Ref<T>>& list() { return World::current_state<Live>().list; }
};

}  // namespace kv
