#pragma once

#include <algorithm>
#include <cmath>

namespace Kestrova::Helpers::Ranges {

// A closed range of values with a random pick.
template <typename T>
class IRange {
  public:
    virtual ~IRange() = default;
    virtual T Min() const = 0;
    virtual T Max() const = 0;
    virtual T Magnitude() const = 0;
    virtual T GetRandom() const = 0;
    virtual T Clamp(T value) const = 0;
    virtual bool Contains(T value) const = 0;
};

// Integers from min to max, both included; the constructor puts the smaller bound in min.
class IntRange final : public IRange<int> {
  public:
    IntRange() = default;
    IntRange(int a, int b) : min(std::min(a, b)), max(std::max(a, b)) {}
    int Min() const override { return min; }
    int Max() const override { return max; }
    int Magnitude() const override;
    // Uniform over [min, max], both ends possible.
    int GetRandom() const override;
    int Clamp(int value) const override { return std::clamp(value, min, max); }
    bool Contains(int value) const override { return min <= value && value <= max; }

    int min = 0;
    int max = 0;
};

// Singles from min to max.
class FloatRange final : public IRange<float> {
  public:
    FloatRange() = default;
    FloatRange(float a, float b) : min(std::min(a, b)), max(std::max(a, b)) {}
    float Min() const override { return min; }
    float Max() const override { return max; }
    float Magnitude() const override { return std::fabs(max - min); }
    float GetRandom() const override;
    float Clamp(float value) const override { return std::clamp(value, min, max); }
    bool Contains(float value) const override { return min <= value && value <= max; }

    float min = 0.0f;
    float max = 0.0f;
};

}  // namespace Kestrova::Helpers::Ranges
