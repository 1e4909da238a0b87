#include "data/catalogues/ColorBase.h"

#include "data/catalogues/CatalogueJson.h"

namespace Data {

std::unique_ptr<ColorBase> ColorBase::FromJson(const std::string& text) {
    auto json = CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto palette = std::make_unique<ColorBase>();
    const auto color = [&](const char* name, engine::Color& field) {
        if (auto it = json->find(name); it != json->end()) field = CatalogueJson::ReadColor(*it, field);
    };
    color("buttonActiveColor", palette->buttonActiveColor);
    color("buttonNotActiveColor", palette->buttonNotActiveColor);
    color("buttonActiveShadowColor", palette->buttonActiveShadowColor);
    color("buttonNotActiveShadowColor", palette->buttonNotActiveShadowColor);
    color("adsbuttonActiveColor", palette->adsbuttonActiveColor);
    color("adsbuttonNotActiveColor", palette->adsbuttonNotActiveColor);
    color("adsbuttonActiveShadowColor", palette->adsbuttonActiveShadowColor);
    color("adsbuttonNotActiveShadowColor", palette->adsbuttonNotActiveShadowColor);
    color("buttonTextActiveColor", palette->buttonTextActiveColor);
    color("buttonTextNotActiveColor", palette->buttonTextNotActiveColor);
    color("badMessageColor", palette->badMessageColor);
    color("goodMessageColor", palette->goodMessageColor);
    if (auto it = json->find("customColor"); it != json->end() && it->is_array())
        for (const auto& c : *it) palette->customColor.push_back(CatalogueJson::ReadColor(c));
    return palette;
}

std::unique_ptr<ColorBase> ColorBase::LoadAsset(const std::string& /*assetPath*/) {
    auto text = CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}

}  // namespace Data
