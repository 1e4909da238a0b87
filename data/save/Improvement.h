/*
 * Holds a type and no level, because an improvement is either owned or not; two records of the
 * same type compare equal.
 */
#pragma once

#include "data/save/SaveDataEnums.h"

namespace Data::ParameterClass {

// One owned room improvement.
struct Improvement {
    ImprovementsType type = ImprovementsType::Poster;

    Improvement() = default;
    explicit Improvement(ImprovementsType improvementType) : type(improvementType) {}
    ImprovementsType Type() const { return type; }
    bool operator==(const Improvement&) const = default;
};

}  // namespace Data::ParameterClass
