#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/helpers/SingletonScriptableObject.h"
#include "data/catalogues/SlotMachineResultInfo.h"

namespace Data {

// Icons and texts of the slot machine's reward kinds (assets/Catalogues/SlotMachineRewardTypes.json).
class SlotMachineRewardTypes
    : public Kestrova::Helpers::Singletons::SingletonScriptableObject<SlotMachineRewardTypes> {
  public:
    static constexpr const char* TypeName = "SlotMachineRewardTypes";
    static constexpr const char* FullTypeName = "Data.SlotMachineRewardTypes";

    struct SlotMachineRewardTypeInfo {
        SlotMachineRewardType Type = SlotMachineRewardType::Money;
        std::string Icon;  // sprite name
        std::string localizationKey;
        std::string localizationHeaderKey;
    };
    std::vector<SlotMachineRewardTypeInfo> SlotMachineRewardTypeInfoList;

    // None for Visual whatever the list holds (the clothing reward shows the item itself).
    std::optional<std::string> GetIcon(SlotMachineRewardType type) const;
    std::optional<std::string> GetLocalizationKey(SlotMachineRewardType type) const;
    std::optional<std::string> GetLocalizationHeaderKey(SlotMachineRewardType type) const;

    static std::unique_ptr<SlotMachineRewardTypes> FromJson(const std::string& text);
    static std::unique_ptr<SlotMachineRewardTypes> LoadAsset(const std::string& assetPath);

  private:
    const SlotMachineRewardTypeInfo* Find(SlotMachineRewardType type) const;
};

}  // namespace Data
