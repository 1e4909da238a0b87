#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/catalogues/CatalogueEnums.h"
#include "data/helpers/SingletonScriptableObject.h"
#include "engine/Math.h"

namespace Data {

// Label, render and colour of each special clothing pack (assets/Catalogues/SpecVisualGroupLabels.json).
class SpecVisualGroupLabels
    : public Kestrova::Helpers::Singletons::SingletonScriptableObject<SpecVisualGroupLabels> {
  public:
    static constexpr const char* TypeName = "SpecVisualGroupLabels";
    static constexpr const char* FullTypeName = "Data.SpecVisualGroupLabels";

    struct VisualLabelPair {
        SpecVisualGroupType type = SpecVisualGroupType::None;
        std::string labelSprite;
        std::string renderSprite;
        engine::Color color;
    };
    std::vector<VisualLabelPair> VisualLabelPair;

    std::optional<std::string> GetLabelIcon(SpecVisualGroupType type) const;
    std::optional<std::string> GetPackRender(SpecVisualGroupType type) const;
    // Opaque white when no pair matches.
    engine::Color GetPackColor(SpecVisualGroupType type) const;

    static std::unique_ptr<SpecVisualGroupLabels> FromJson(const std::string& text);
    static std::unique_ptr<SpecVisualGroupLabels> LoadAsset(const std::string& assetPath);

  private:
    const struct VisualLabelPair* Find(SpecVisualGroupType type) const;
};

}  // namespace Data
