/*
 * Schedule starts a coroutine on the given behaviour that waits and then calls a non-empty task;
 * without a behaviour the task is dropped.
 */
#include "shop/Timer.h"

void Timer::Schedule(Behaviour* _behaviour, float delay, Task task) {
    behaviour = _behaviour;
    if (!_behaviour) return;
    _behaviour->start_routine(DoTask(delay, std::move(task)));
}

Routine Timer::DoTask(float delay, Task task) {
    co_await wait_seconds(delay);
    if (task) task();
}
