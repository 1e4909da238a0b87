/*
 * Builds the prestige picture catalogue from JSON and answers icon lookups by step index.
 * LoadAsset reads the text and passes it to FromJson, which fills the list in file order. The icon
 * getters that take an index search that list through Find and return copies of the strings.
 */
#include "progression/prestige/PrestigeSetup.h"

#include "data/catalogues/CatalogueJson.h"

// The result points into the prestige vector, so it must not be kept across a change to that list.
const Prestige* PrestigeSetup::Find(int index) const {
    for (const Prestige& step : prestige)
        if (step.index == index) return &step;
    return nullptr;
}

std::string PrestigeSetup::GetIcon(int index) const {
    const Prestige* step = Find(index);
    return step ? step->icon : std::string();
}

std::string PrestigeSetup::GetEmojiIcon(int index) const {
    const Prestige* step = Find(index);
    return step ? step->iconEmoji : std::string();
}

std::string PrestigeSetup::GetExtraIcon(int index, bool isAvailable) const {
    const Prestige* step = Find(index);
    if (step == nullptr) return {};
    return isAvailable ? step->iconExtra : step->iconExtraBlocked;
}

std::unique_ptr<PrestigeSetup> PrestigeSetup::FromJson(const std::string& text) {
    using Data::CatalogueJson::Read;
    auto json = Data::CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto setup = std::make_unique<PrestigeSetup>();
    setup->iconBlocked = Read(*json, "iconBlocked", "", TypeName);
    // A missing or non-array "prestige" still gives a setup, with an empty list; only a failed
    // Load gives null.
    if (auto it = json->find("prestige"); it != json->end() && it->is_array()) {
        for (const auto& entry : *it) {
            Prestige step;
            step.name = Read(entry, "name", "", TypeName);
            step.index = Read<int>(entry, "index", 0, TypeName);
            step.icon = Read(entry, "icon", "", TypeName);
            step.iconEmoji = Read(entry, "iconEmoji", "", TypeName);
            step.iconExtra = Read(entry, "iconExtra", "", TypeName);
            step.iconExtraBlocked = Read(entry, "iconExtraBlocked", "", TypeName);
            setup->prestige.push_back(std::move(step));
        }
    }
    return setup;
}

// The path is ignored: TypeName alone selects the asset.
std::unique_ptr<PrestigeSetup> PrestigeSetup::LoadAsset(const std::string& /*assetPath*/) {
    auto text = Data::CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}
