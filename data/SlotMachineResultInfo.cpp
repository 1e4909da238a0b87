/*
 * Loads the slot machine's result table from JSON and looks results up by index, id or type. The
 * lookups return pointers into the table's own list, so they last only while the object lives and
 * its list is unchanged. A failed lookup is logged and gives null.
 */
#include "data/SlotMachineResultInfo.h"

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

// Gives -1 for a bad index, after GetResultByIndex has logged it.
int SlotMachineResultInfo::GetResultIdByIndex(int index) const {
    const auto* result = GetResultByIndex(index);
    return result ? result->id : -1;
}

// With duplicate ids, the first in list order is returned.
const SlotMachineResult* SlotMachineResultInfo::GetResultById(int id) const {
    for (const auto& r : SlotMachineResultList)
        if (r.id == id) return &r;
    engine::Debug::LogError("Not found SlotMachineResult by Id");
    return nullptr;
}

// Returns the whole record, not its id, and the first one when several share a type.
const SlotMachineResult* SlotMachineResultInfo::GetResultIdByType(SlotMachineRewardType type) const {
    for (const auto& r : SlotMachineResultList)
        if (r.Type == type) return &r;
    engine::Debug::LogError("Not found SlotMachineResult by Type");
    return nullptr;
}

std::unique_ptr<SlotMachineResultInfo> SlotMachineResultInfo::FromJson(const std::string& text) {
    std::string error;
    const auto json = engine::ParseJson(text, &error);
    auto info = std::make_unique<SlotMachineResultInfo>();
    try {
        if (!json || !json->is_object()) throw std::runtime_error(json ? "expected an object" : error);
        // A missing list gives an empty table, not a failure. Missing members take the defaults
        // below, but an exception from any entry discards the whole table.
        for (const auto& e : json->value("SlotMachineResultList", engine::Json::array())) {
            SlotMachineResult r;
            r.name = e.value("name", "");
            r.id = e.value("id", 0);
            r.Type = static_cast<SlotMachineRewardType>(e.value("Type", 0));
            r.Probability = e.value("Probability", 0.0f);
            r.RewardValue = e.value("RewardValue", 0.0f);
            r.combination = e.value("combination", std::vector<int>{});
            info->SlotMachineResultList.push_back(std::move(r));
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("SlotMachineResultInfo: the catalogue cannot be read: ") +
                                e.what());
        return nullptr;
    }
    return info;
}

// The path argument is ignored; the asset's location is fixed. Null means the text was not found
// or could not be read.
std::unique_ptr<SlotMachineResultInfo> SlotMachineResultInfo::LoadAsset(const std::string& /*assetPath*/) {
    const auto text = engine::Resources::LoadText("Catalogues/SlotMachineResultInfo");
    return text ? FromJson(*text) : nullptr;
}

}  // namespace Data
