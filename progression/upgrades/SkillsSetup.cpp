/*
 * Loads the skill catalogue from JSON text and finds pictures in it; LoadAsset reads the text and
 * leaves the parsing to FromJson.
 */
#include "progression/upgrades/SkillsSetup.h"

#include "data/catalogues/CatalogueList.h"

std::string SkillsSetup::GetIcon(Data::SkillType type) const {
    for (const Skills& entry : skillData)
        if (entry.type == type) return entry.icon;
    return {};
}

std::unique_ptr<SkillsSetup> SkillsSetup::FromJson(const std::string& text) {
    auto setup = std::make_unique<SkillsSetup>();
    if (!Data::CatalogueJson::ReadList(TypeName, text, "skillData", setup->skillData)) return nullptr;
    return setup;
}

// The path is ignored: TypeName alone selects the asset.
std::unique_ptr<SkillsSetup> SkillsSetup::LoadAsset(const std::string& /*assetPath*/) {
    auto text = Data::CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}
