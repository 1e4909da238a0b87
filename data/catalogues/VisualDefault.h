#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/helpers/SingletonScriptableObject.h"
#include "data/save/SaveDataEnums.h"

namespace Data {

// What a new streamer of each sex wears, slot by slot (assets/Catalogues/VisualDefault.json). The new game's
// outfit itself is made by the saved record's defaults; this asset names it for tools and tests.
class VisualDefault : public Kestrova::Helpers::Singletons::SingletonScriptableObject<VisualDefault> {
  public:
    static constexpr const char* TypeName = "VisualDefault";
    static constexpr const char* FullTypeName = "Data.VisualDefault";

    struct VisualAtStart {
        std::string name;
        VisualType type = VisualType::Body;
        std::vector<int32_t> startId;
    };
    std::vector<VisualAtStart> DefaultMaleVisualData;
    std::vector<VisualAtStart> DefaultFemaleVisualData;

    // The sex's list; null for a value that is neither sex.
    const std::vector<VisualAtStart>* GetVisualData(SexType sex) const;
    // The ids of the first entry of that sex for the slot; null when there is none.
    const std::vector<int32_t>* GetId(VisualType type, SexType sex) const;

    static std::unique_ptr<VisualDefault> FromJson(const std::string& text);
    static std::unique_ptr<VisualDefault> LoadAsset(const std::string& assetPath);
};

}  // namespace Data
