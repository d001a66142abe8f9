#pragma once
// TweenSystem: the running tweens of each World, advanced once per frame in frame step 4 (after
// routines). Tweens advance in the order they were made; one made during the step (say, by a
// completion action) first moves in the next frame's step. Main thread only.
#include <cstdint>
#include <memory>

namespace kv {

class World;
struct TweenRecord;

class TweenSystem {
public:
    /// Advances every tween of the current world by dt game seconds.
    static void step(float dt);
    /// Drops every tween of `world` without completing any (world teardown, tests).
    static void clear(World& world);
    /// Number of tweens of the current world that are waiting or running.
    static int count();

    /// Adds a tween to the current world and returns its id (used by Tweens).
    static uint64_t add(std::unique_ptr<TweenRecord> record);
    /// The waiting or running tween with this id in the current world, or null.
    static TweenRecord* find(uint64_t id);
};

}  // namespace kv
