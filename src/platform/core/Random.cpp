/*
 * Each draw advances the 64-bit state in the current world's run state by one step, so the order
 * of calls decides the results.
 */
#include "platform/core/Random.h"

#include "platform/core/RunState.h"

namespace kv {

void Random::seed(uint64_t s) {
    run_state().random = s * 0x9E3779B97F4A7C15ULL + 0x853c49e6748fea9bULL;
    next();
}

uint64_t Random::next() {
    // splitmix64: small, fast, and identical everywhere.
    uint64_t z = (run_state().random += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

int Random::range(int a, int b) {
    // An empty range returns without drawing, so the sequence does not advance.
    if (b <= a) return a;
    // The subtraction is 64-bit because b - a can exceed int.
    const uint64_t span = uint64_t(int64_t(b) - int64_t(a));
    return int(int64_t(a) + int64_t(next() % span));
}

float Random::range(float a, float b) {
    // 24 random bits over [0, 2^24 - 1] / (2^24 - 1) reaches both ends exactly.
    const float t = float(next() >> 40) / float((1u << 24) - 1);
    return a + (b - a) * t;
}

}  // namespace kv
