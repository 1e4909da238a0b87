#pragma once

#include <vector>

#include "data/save/SaveData.h"

namespace PlayerSaveData {

// The streaming equipment the player owns, at most one entry per type, in purchase order.
class EquipmentsProgressWrapper {
  public:
    explicit EquipmentsProgressWrapper(SaveData::EquipmentProgressData& data)
        : equipmentProgressData(&data) {}

    std::vector<Data::ParameterClass::Eqipment>& EqipmentList() {
        return equipmentProgressData->EqipmentList;
    }
    // Appends a record as it is (the older save's copy); no income recomputation. A type already owned is
    // refused with a warning, so an item is never held twice.
    bool AddEquipment(const Data::ParameterClass::Eqipment& equipment);
    // Buys the type at level 1 and recomputes the income; false (warning) when it is already owned.
    bool AddEquipment(Data::EquipmentType type);
    void IncEquipmentLevel(Data::EquipmentType type);
    bool IsEquipmentBought(Data::EquipmentType type) const;
    // -1 when not owned.
    int GetEquipmentLevel(Data::EquipmentType type) const;
    float GetEquipmentUpgradeProgress(Data::EquipmentType type) const;
    int GetEquipmentMaxLevel(Data::EquipmentType type) const;
    double GetEquipmentPrice(Data::EquipmentType type) const;
    double GetEquipmentUpgradePrice(Data::EquipmentType type) const;
    bool IsEnoughMoney(double amount) const;
    bool IsEquipmentAvailableForRewardAds(Data::EquipmentType type) const;
    bool IsEquipmentNextLevelVerified(Data::EquipmentType type) const;
    // Affordable now, or (at every fifth level) unlockable by a rewarded video that can be shown.
    bool CanBuyEquipment(Data::EquipmentType type) const;
    void SetDefault(bool isClear);

  private:
    const Data::ParameterClass::Eqipment* Find(Data::EquipmentType type) const;
    Data::ParameterClass::Eqipment* Find(Data::EquipmentType type);

    SaveData::EquipmentProgressData* equipmentProgressData;
};

}  // namespace PlayerSaveData
