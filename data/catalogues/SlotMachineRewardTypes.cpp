#include "data/catalogues/SlotMachineRewardTypes.h"

#include "data/catalogues/CatalogueJson.h"

namespace Data {

const SlotMachineRewardTypes::SlotMachineRewardTypeInfo* SlotMachineRewardTypes::Find(
    SlotMachineRewardType type) const {
    for (const auto& info : SlotMachineRewardTypeInfoList)
        if (info.Type == type) return &info;
    return nullptr;
}

std::optional<std::string> SlotMachineRewardTypes::GetIcon(SlotMachineRewardType type) const {
    if (type == SlotMachineRewardType::Visual) return std::nullopt;
    const auto* info = Find(type);
    return info ? std::optional<std::string>(info->Icon) : std::nullopt;
}

std::optional<std::string> SlotMachineRewardTypes::GetLocalizationKey(SlotMachineRewardType type) const {
    const auto* info = Find(type);
    return info ? std::optional<std::string>(info->localizationKey) : std::nullopt;
}

std::optional<std::string> SlotMachineRewardTypes::GetLocalizationHeaderKey(
    SlotMachineRewardType type) const {
    const auto* info = Find(type);
    return info ? std::optional<std::string>(info->localizationHeaderKey) : std::nullopt;
}

std::unique_ptr<SlotMachineRewardTypes> SlotMachineRewardTypes::FromJson(const std::string& text) {
    auto json = CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto types = std::make_unique<SlotMachineRewardTypes>();
    if (auto it = json->find("SlotMachineRewardTypeInfoList"); it != json->end() && it->is_array()) {
        for (const auto& e : *it) {
            if (!e.is_object()) continue;
            SlotMachineRewardTypeInfo info;
            const auto text = [&](const char* name) {
                auto f = e.find(name);
                return f != e.end() && f->is_string() ? f->get<std::string>() : std::string();
            };
            if (auto t = e.find("Type"); t != e.end() && t->is_number_integer())
                info.Type = static_cast<SlotMachineRewardType>(t->get<int>());
            info.Icon = text("Icon");
            info.localizationKey = text("localizationKey");
            info.localizationHeaderKey = text("localizationHeaderKey");
            types->SlotMachineRewardTypeInfoList.push_back(std::move(info));
        }
    }
    return types;
}

std::unique_ptr<SlotMachineRewardTypes> SlotMachineRewardTypes::LoadAsset(const std::string& /*assetPath*/) {
    auto text = CatalogueJson::ReadAsset(TypeName);
    return text ? FromJson(*text) : nullptr;
}

}  // namespace Data
