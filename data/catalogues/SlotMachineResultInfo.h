#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/helpers/SingletonScriptableObject.h"

namespace Data {

enum class SlotMachineRewardType : int { Money = 0, MuchMoney = 1, Bitz = 2, Stream = 3, Visual = 4 };

// One outcome of the slot machine: its weight, its reward and the reel symbols that show it.
struct SlotMachineResult {
    std::string name;
    int id = 0;
    SlotMachineRewardType Type = SlotMachineRewardType::Money;
    float Probability = 0;
    float RewardValue = 0;
    std::vector<int> combination;
};

// The slot machine's outcomes, from assets/Catalogues/SlotMachineResultInfo.json.
class SlotMachineResultInfo
    : public Kestrova::Helpers::Singletons::SingletonScriptableObject<SlotMachineResultInfo> {
  public:
    static constexpr const char* TypeName = "SlotMachineResultInfo";
    static constexpr const char* FullTypeName = "Data.SlotMachineResultInfo";

    std::vector<SlotMachineResult> SlotMachineResultList;

    // The results before the last one are the ordinary combinations.
    int DefaultRewardCount() const { return static_cast<int>(SlotMachineResultList.size()) - 1; }
    // nullptr (logged "Error: incorrect index") outside the list.
    const SlotMachineResult* GetResultByIndex(int index) const;
    // -1 (logged) outside the list.
    int GetResultIdByIndex(int index) const;
    const SlotMachineResult* GetResultById(int id) const;
    // The first result of that kind (the result, not its id); nullptr (logged) when there is none.
    const SlotMachineResult* GetResultIdByType(SlotMachineRewardType type) const;

    // Reads the catalogue text; nullptr (logged) when it is malformed.
    static std::unique_ptr<SlotMachineResultInfo> FromJson(const std::string& text);
    static std::unique_ptr<SlotMachineResultInfo> LoadAsset(const std::string& assetPath);
};

}  // namespace Data
