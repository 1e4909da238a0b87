#pragma once

#include "engine/ReflectComponent.h"

#include <memory>
#include <string>
#include <vector>

#include "data/catalogues/CatalogueEnums.h"
#include "data/save/SaveDataEnums.h"
#include "data/helpers/SingletonScriptableObject.h"
#include "engine/Math.h"

// One hair colour.
struct HairColor {
    std::string name;
    int id = 0;
    engine::Color color{};
};

// The hair colours (assets/Catalogues/ColorSetup.json).
class ColorSetup : public Kestrova::Helpers::Singletons::SingletonScriptableObject<ColorSetup> {
  public:
    static constexpr const char* TypeName = "ColorSetup";
    static constexpr const char* FullTypeName = "ColorSetup";

    std::vector<HairColor> ColorData;

    // Transparent black (0, 0, 0, 0) when no colour has the id.
    engine::Color GetColor(int id) const;
    // Null when no colour has the id.
    const HairColor* GetMaterial(int id) const;

    static std::unique_ptr<ColorSetup> FromJson(const std::string& text);
    static std::unique_ptr<ColorSetup> LoadAsset(const std::string& assetPath);
};

// One skin tone.
struct Skin {
    Data::SkinType type = Data::SkinType::tone_1;
    std::string skinTexture;
    Data::SpecVisualGroupType labelType = Data::SpecVisualGroupType::None;
    engine::Color previewColor{1, 1, 1, 1};
};

// The skin tones (assets/Catalogues/SkinSetup.json).
class SkinSetup : public Kestrova::Helpers::Singletons::SingletonScriptableObject<SkinSetup> {
  public:
    static constexpr const char* TypeName = "SkinSetup";
    static constexpr const char* FullTypeName = "SkinSetup";

    std::vector<Skin> skinData;

    // Empty when no tone matches.
    std::string GetSkinTexture(Data::SkinType type) const;
    std::string GetSkinLabel(Data::SkinType type) const;
    // Opaque red when no tone matches.
    engine::Color GetSkinPreviewColor(Data::SkinType type) const;

    static std::unique_ptr<SkinSetup> FromJson(const std::string& text);
    static std::unique_ptr<SkinSetup> LoadAsset(const std::string& assetPath);
};

// The three colours of a list cell.
struct ColorPair {
    engine::Color notAvailable{}, focusOnColor{}, focusOffColor{};
    TAPCAST_FIELDS(ColorPair, engine::reflect::NoBase, notAvailable, focusOnColor, focusOffColor)
    engine::Color NotAvailable() const { return notAvailable; }
    engine::Color FocusOnColor() const { return focusOnColor; }
    engine::Color FocusOffColor() const { return focusOffColor; }
};
