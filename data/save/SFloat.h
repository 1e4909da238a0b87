#pragma once

#include <cstdint>
#include <string>

namespace Kestrova::Helpers::Security {

// A number kept masked in memory so that a memory scanner does not find its plain value.
// The single is kept as its bit pattern xor a random mask, so it reads back exactly;
// a random additive offset of up to a million would cost the value most of its precision.
class SFloat {
  public:
    SFloat() : SFloat(0.0f) {}
    SFloat(float value) { Set(value); }  // NOLINT(google-explicit-constructor): used like a float
    SFloat& operator=(float value) {
        Set(value);
        return *this;
    }
    operator float() const { return Value(); }  // NOLINT(google-explicit-constructor)
    float Value() const;
    std::string ToString() const;

  private:
    void Set(float value);
    uint32_t offset = 0;
    uint32_t _value = 0;
};

// An integer kept as value - offset with a random offset in [-2^30, 2^30), in wrapping 32-bit arithmetic.
class SInt {
  public:
    static constexpr int32_t offsetMagnitude = 1073741824;
    SInt() : SInt(0) {}
    SInt(int32_t value) { Set(value); }  // NOLINT(google-explicit-constructor)
    SInt& operator=(int32_t value) {
        Set(value);
        return *this;
    }
    operator int32_t() const { return Value(); }  // NOLINT(google-explicit-constructor)
    int32_t Value() const { return static_cast<int32_t>(static_cast<uint32_t>(_value) + offset); }
    std::string ToString() const { return std::to_string(Value()); }

  private:
    void Set(int32_t value);
    uint32_t offset = 0;
    uint32_t _value = 0;
};

}  // namespace Kestrova::Helpers::Security
