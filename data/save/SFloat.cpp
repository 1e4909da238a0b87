/*
 * Draws a new random mask or offset at each assignment, so the stored bits change even when the
 * number does not.
 */
#include "data/save/SFloat.h"

#include <bit>
#include <cstdio>

#include "engine/Random.h"

namespace Kestrova::Helpers::Security {

void SFloat::Set(float value) {
    offset = static_cast<uint32_t>(engine::Random::Range(-SInt::offsetMagnitude, SInt::offsetMagnitude - 1));
    // Value applies the same xor again, which cancels the mask.
    _value = std::bit_cast<uint32_t>(value) ^ offset;
}

float SFloat::Value() const {
    return std::bit_cast<float>(_value ^ offset);
}

std::string SFloat::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(Value()));
    return buffer;
}

void SInt::Set(int32_t value) {
    offset = static_cast<uint32_t>(engine::Random::Range(-offsetMagnitude, offsetMagnitude - 1));
    // Unsigned subtraction wraps: 5 with offset 7 is kept as 4294967294, and adding 7 gives 5
    // again.
    _value = static_cast<uint32_t>(value) - offset;
}

}  // namespace Kestrova::Helpers::Security
