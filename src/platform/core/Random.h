#pragma once
// Random: the one seeded generator of the game (its state is the current world's). Same seed, same sequence, on every platform
// (the distributions are our own arithmetic, not the standard library's, whose results vary).
#include <cstdint>

namespace kv {

class Random {
public:
    /// Restarts the sequence from a seed.
    static void seed(uint64_t s);
    /// Uniform integer in [a, b); returns a when b <= a.
    static int range(int a, int b);
    /// Uniform float in [a, b] (both ends included).
    static float range(float a, float b);
    /// Uniform float in [0, 1].
    static float value() { return range(0.0f, 1.0f); }

private:
    static uint64_t next();
};

}  // namespace kv
