#pragma once

#include "data/save/SaveDataEnums.h"

namespace Data::ParameterClass {

// One streamed-game skill of the older record, with its level.
struct Skill {
    SkillType type = SkillType::Moba;
    int level = 0;

    Skill() = default;
    Skill(SkillType skillType, int startLevel) : type(skillType), level(startLevel) {}
    SkillType Type() const { return type; }
    int GetLevel() const { return level; }
    void IncSkill() { ++level; }
    bool operator==(const Skill&) const = default;
};

}  // namespace Data::ParameterClass
