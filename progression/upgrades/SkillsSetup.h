#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/helpers/SingletonScriptableObject.h"
#include "data/save/SaveDataEnums.h"
#include "engine/ReflectComponent.h"

// One skill the older saved record keeps: its name and picture.
struct Skills {
    std::string name;
    Data::SkillType type = Data::SkillType::Moba;
    std::string icon;
    TAPCAST_FIELDS(Skills, engine::reflect::NoBase, name, type, icon)
};

// The skill catalogue (assets/Catalogues/SkillsSetup.json): one entry per skill. Prices, levels and income
// come from the balance tables through the older record.
class SkillsSetup : public Kestrova::Helpers::Singletons::SingletonScriptableObject<SkillsSetup> {
  public:
    static constexpr const char* TypeName = "SkillsSetup";
    static constexpr const char* FullTypeName = "SkillsSetup";

    std::vector<Skills> skillData;

    // The first entry's picture; empty when the type has none.
    std::string GetIcon(Data::SkillType type) const;

    // nullptr (logged) when the text is not a catalogue; entries that do not read are skipped with a warning.
    static std::unique_ptr<SkillsSetup> FromJson(const std::string& text);
    static std::unique_ptr<SkillsSetup> LoadAsset(const std::string& assetPath);
};
