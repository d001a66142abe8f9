#pragma once
// Timer: runs a task once after a delay, as a timed routine of its owner, so the task never
// outlives the owner (it is dropped when the owner is disabled, destroyed or its scene replaced).
#include <functional>

#include "game/EngineNames.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Timer {
public:
    using Task = std::function<void()>;

    /// The owner of the latest scheduled task.
    static inline Ref<Behaviour> behaviour;

    /// Runs `task` on `_behaviour`'s routines, `delay` seconds from now.
    static void Schedule(Behaviour* _behaviour, float delay, Task task);

private:
    static Routine DoTask(float delay, Task task);
};
