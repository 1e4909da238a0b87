/*
 * Holds two small catalogues, hair colours and skin tones, each parsed from its own JSON text and
 * searched from front to back by id or type. LoadAsset reads the text and FromJson turns each
 * array entry into a record, giving null only when the text cannot be loaded. Lookups that find
 * nothing return a fixed fallback, so callers need no check of their own except for the pointer
 * from GetMaterial.
 */
#include "progression/wardrobe/ColorSetup.h"

#include "data/catalogues/CatalogueJson.h"
#include "data/catalogues/SpecVisualGroupLabels.h"

using Data::CatalogueJson::Read;
using Data::CatalogueJson::ReadColor;

engine::Color ColorSetup::GetColor(int id) const {
    const HairColor* hair = GetMaterial(id);
    return hair ? hair->color : engine::Color{0, 0, 0, 0};
}

// The first entry with the id wins, so a later duplicate is never reached. The pointer refers into
// ColorData and becomes invalid if that vector grows or is replaced.
const HairColor* ColorSetup::GetMaterial(int id) const {
    for (const HairColor& hair : ColorData)
        if (hair.id == id) return &hair;
    return nullptr;
}

std::unique_ptr<ColorSetup> ColorSetup::FromJson(const std::string& text) {
    auto json = Data::CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto setup = std::make_unique<ColorSetup>();
    // A missing or non-array "ColorData" still gives a valid catalogue, just one without colours.
    if (auto it = json->find("ColorData"); it != json->end() && it->is_array()) {
        for (const auto& entry : *it) {
            HairColor hair;
            hair.name = Read(entry, "name", "", TypeName);
            hair.id = Read<int>(entry, "id", 0, TypeName);
            // An entry without a colour keeps the zero default of HairColor, which is the same
            // value GetColor returns for an unknown id.
            if (auto c = entry.find("color"); c != entry.end()) hair.color = ReadColor(*c);
            setup->ColorData.push_back(std::move(hair));
        }
    }
    return setup;
}

std::unique_ptr<ColorSetup> ColorSetup::LoadAsset(const std::string& /*assetPath*/) {
    auto text = Data::CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}

namespace {
const Skin* FindSkin(const std::vector<Skin>& skins, Data::SkinType type) {
    for (const Skin& skin : skins)
        if (skin.type == type) return &skin;
    return nullptr;
}
}  // namespace

std::string SkinSetup::GetSkinTexture(Data::SkinType type) const {
    const Skin* skin = FindSkin(skinData, type);
    return skin ? skin->skinTexture : std::string();
}

std::string SkinSetup::GetSkinLabel(Data::SkinType type) const {
    const Skin* skin = FindSkin(skinData, type);
    // The label takes two lookups, from tone to label type and from label type to icon. A miss at
    // either step, or no label catalogue, ends in an empty string.
    if (skin == nullptr) return {};
    const auto* labels = Data::SpecVisualGroupLabels::Instance();
    return labels ? labels->GetLabelIcon(skin->labelType).value_or(std::string()) : std::string();
}

engine::Color SkinSetup::GetSkinPreviewColor(Data::SkinType type) const {
    const Skin* skin = FindSkin(skinData, type);
    // Red marks a tone that is not in the catalogue, while a listed tone without a preview colour
    // shows white, the default of Skin.
    return skin ? skin->previewColor : engine::Color{1, 0, 0, 1};
}

std::unique_ptr<SkinSetup> SkinSetup::FromJson(const std::string& text) {
    auto json = Data::CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto setup = std::make_unique<SkinSetup>();
    if (auto it = json->find("skinData"); it != json->end() && it->is_array()) {
        for (const auto& entry : *it) {
            Skin skin;
            skin.type = static_cast<Data::SkinType>(Read<int>(entry, "type", 0, TypeName));
            skin.skinTexture = Read(entry, "skinTexture", "", TypeName);
            skin.labelType =
                static_cast<Data::SpecVisualGroupType>(Read<int>(entry, "labelType", 0, TypeName));
            // The current white is passed along as the fallback for ReadColor.
            if (auto c = entry.find("previewColor"); c != entry.end())
                skin.previewColor = ReadColor(*c, skin.previewColor);
            setup->skinData.push_back(std::move(skin));
        }
    }
    return setup;
}

std::unique_ptr<SkinSetup> SkinSetup::LoadAsset(const std::string& /*assetPath*/) {
    auto text = Data::CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}
