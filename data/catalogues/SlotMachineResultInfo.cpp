#include "data/catalogues/SlotMachineResultInfo.h"

#include "data/catalogues/CatalogueJson.h"

#include "engine/Debug.h"
#include "engine/Json.h"
#include "engine/Resources.h"

namespace Data {

const SlotMachineResult* SlotMachineResultInfo::GetResultByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(SlotMachineResultList.size())) {
        engine::Debug::LogError("Error: incorrect index");
        return nullptr;
    }
    return &SlotMachineResultList[static_cast<std::size_t>(index)];
}

int SlotMachineResultInfo::GetResultIdByIndex(int index) const {
    const auto* result = GetResultByIndex(index);
    return result ? result->id : -1;
}

const SlotMachineResult* SlotMachineResultInfo::GetResultById(int id) const {
    for (const auto& r : SlotMachineResultList)
        if (r.id == id) return &r;
    engine::Debug::LogError("Not found SlotMachineResult by Id");
    return nullptr;
}

const SlotMachineResult* SlotMachineResultInfo::GetResultIdByType(SlotMachineRewardType type) const {
    for (const auto& r : SlotMachineResultList)
        if (r.Type == type) return &r;
    engine::Debug::LogError("Not found SlotMachineResult by Type");
    return nullptr;
}

std::unique_ptr<SlotMachineResultInfo> SlotMachineResultInfo::FromJson(const std::string& text) {
    using CatalogueJson::Read;
    const auto json = CatalogueJson::Load(TypeName, text);
    if (!json) return nullptr;
    auto info = std::make_unique<SlotMachineResultInfo>();
    const auto list = json->find("SlotMachineResultList");
    if (list == json->end() || !list->is_array()) return info;
    for (const auto& e : *list) {
        if (!e.is_object()) {
            engine::Debug::LogWarning("SlotMachineResultInfo: a result that is not an object is skipped");
            continue;
        }
        SlotMachineResult r;
        r.name = Read(e, "name", "", TypeName);
        r.id = Read(e, "id", 0, TypeName);
        r.Type = static_cast<SlotMachineRewardType>(Read(e, "Type", 0, TypeName));
        r.Probability = Read(e, "Probability", 0.0f, TypeName);
        r.RewardValue = Read(e, "RewardValue", 0.0f, TypeName);
        r.combination = Read(e, "combination", std::vector<int>{}, TypeName);
        info->SlotMachineResultList.push_back(std::move(r));
    }
    return info;
}

std::unique_ptr<SlotMachineResultInfo> SlotMachineResultInfo::LoadAsset(const std::string& /*assetPath*/) {
    const auto text = engine::Resources::LoadText("Catalogues/SlotMachineResultInfo");
    return text ? FromJson(*text) : nullptr;
}

}  // namespace Data
