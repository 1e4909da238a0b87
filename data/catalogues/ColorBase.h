#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/helpers/SingletonScriptableObject.h"
#include "engine/Math.h"

namespace Data {

// The interface palette read by the button widgets and the chat lines (assets/Catalogues/ColorBase.json).
class ColorBase : public Kestrova::Helpers::Singletons::SingletonScriptableObject<ColorBase> {
  public:
    static constexpr const char* TypeName = "ColorBase";
    static constexpr const char* FullTypeName = "Data.ColorBase";

    engine::Color buttonActiveColor, buttonNotActiveColor, buttonActiveShadowColor,
        buttonNotActiveShadowColor;
    engine::Color adsbuttonActiveColor, adsbuttonNotActiveColor, adsbuttonActiveShadowColor,
        adsbuttonNotActiveShadowColor;
    engine::Color buttonTextActiveColor, buttonTextNotActiveColor, badMessageColor, goodMessageColor;
    std::vector<engine::Color> customColor;

    // nullptr (logged) when the text is malformed; a colour missing from it stays opaque black.
    static std::unique_ptr<ColorBase> FromJson(const std::string& text);
    static std::unique_ptr<ColorBase> LoadAsset(const std::string& assetPath);
};

}  // namespace Data
