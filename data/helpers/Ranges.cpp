/*
 * Computes the width of an integer range in 64 bits and draws random values for both range types
 * through the engine's generator.
 */
#include "data/helpers/Ranges.h"

#include <cstdint>
#include <limits>

#include "engine/Random.h"

namespace Kestrova::Helpers::Ranges {

int IntRange::Magnitude() const {
    // Saturates instead of overflowing for the widest ranges.
    const int64_t span = static_cast<int64_t>(max) - static_cast<int64_t>(min);
    // From -2000000000 to 2000000000 the span is 4000000000, so the result is 2147483647.
    return span > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(span);
}

int IntRange::GetRandom() const {
    return engine::Random::Range(min, max);
}

float FloatRange::GetRandom() const {
    return engine::Random::Range(min, max);
}

}  // namespace Kestrova::Helpers::Ranges
