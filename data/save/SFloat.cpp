#include "data/save/SFloat.h"

#include <bit>
#include <cstdio>

#include "engine/Random.h"

namespace Kestrova::Helpers::Security {

void SFloat::Set(float value) {
    offset_ = static_cast<uint32_t>(engine::Random::Range(-SInt::offsetMagnitude, SInt::offsetMagnitude - 1));
    value_ = std::bit_cast<uint32_t>(value) ^ offset_;
}

float SFloat::Value() const {
    return std::bit_cast<float>(value_ ^ offset_);
}

std::string SFloat::ToString() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(Value()));
    return buffer;
}

void SInt::Set(int32_t value) {
    offset_ = static_cast<uint32_t>(engine::Random::Range(-offsetMagnitude, offsetMagnitude - 1));
    value_ = static_cast<uint32_t>(value) - offset_;
}

}  // namespace Kestrova::Helpers::Security
