#pragma once

#include <cstdint>

namespace engine {

// The one random source of the game; seed it for repeatable runs.
class Random {
  public:
    static void Seed(uint64_t seed);
    // Uniform in [minInclusive, maxInclusive]; the bounds are swapped when given the wrong way round.
    static int Range(int minInclusive, int maxInclusive);
    // Uniform in [minInclusive, maxInclusive], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1].
    static float value();
    // Uniform index in [0, count); 0 when count <= 0.
    static int Index(int count);
};

}  // namespace engine
