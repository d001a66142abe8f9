#pragma once
// The bonus level's failure guard. ControlMusic runs its start-up and each frame inside it: a
// missing object or component, an index out of range or any thrown error ends that start-up or
// frame, and its text goes to an on-screen label. The next frame runs normally.
#include <stdexcept>
#include <string>
#include <vector>

#include "game/EngineNames.h"
#include "platform/core/Ref.h"

/// A failure the guard catches: a scene reference that is not there, an index out of range.
class BonusFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The object behind a scene-set reference, or a BonusFault naming it.
template <typename T>
T& need(const Ref<T>& r, const char* what) {
    T* p = r.get();
    if (!p) throw BonusFault(std::string("missing ") + what);
    return *p;
}

/// The object behind a pointer, or a BonusFault naming it.
template <typename T>
T& need(T* p, const char* what) {
    if (!p) throw BonusFault(std::string("missing ") + what);
    return *p;
}

/// Element i of a list, or a BonusFault naming the list and the index.
template <typename T>
T& element(std::vector<T>& list, int i, const char* what) {
    if (i < 0 || i >= int(list.size()))
        throw BonusFault(std::string(what) + ": index " + std::to_string(i) + " out of range (" +
                         std::to_string(list.size()) + " entries)");
    return list[size_t(i)];
}
