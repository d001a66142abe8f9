#pragma once
// Sighting: a bot's remembered answer to one look-up, so that a bot polled every frame does not
// search the scene every frame. The answer is kept through a checked handle and asked afresh
// only when the world's look-up epoch moves (something was made, destroyed, renamed, shown,
// hidden or moved, or the scene switched): until then the world would give the same answer.
#include <cstdint>

#include "game/EngineNames.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

template <typename T>
class Sighting {
public:
    /// The remembered answer, or `find()`'s when the world may answer differently now.
    template <typename Find>
    T* get(Find&& find) {
        const uint64_t now = World::current().lookup_epoch();
        if (now != epoch_) {
            seen_ = find();
            epoch_ = now;
        }
        return seen_.get();
    }

private:
    Ref<T> seen_;
    uint64_t epoch_ = 0;  // no world's epoch is 0
};
