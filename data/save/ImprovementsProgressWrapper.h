#pragma once

#include <vector>

#include "data/save/SaveData.h"
#include "engine/Event.h"

namespace PlayerSaveData {

// The room improvements the player owns, one entry per type, in purchase order.
class ImprovementsProgressWrapper {
  public:
    // Raised by a purchase, before the income is recomputed.
    engine::Event<Data::ImprovementsType> NewImprovementEvent;

    explicit ImprovementsProgressWrapper(SaveData::ImprovementsProgressData& data)
        : improvementsProgressData(&data) {}

    std::vector<Data::ParameterClass::Improvement>& ImprovementList() {
        return improvementsProgressData->ImprovementList;
    }
    // Appends a record as it is (the older save's copy); no event, no recomputation; an owned type is
    // refused.
    bool AddImprovement(const Data::ParameterClass::Improvement& improvement);
    // Buys the type; false (warning) when it is already owned.
    bool AddImprovement(Data::ImprovementsType type);
    bool IsImprovementBought(Data::ImprovementsType type) const;
    double GetImprovementPrice(Data::ImprovementsType type) const;
    bool IsEnoughMoney(double amount) const;
    bool CanBuyImprovement(Data::ImprovementsType type) const;
    void SetDefault(bool isClear);

  private:
    SaveData::ImprovementsProgressData* improvementsProgressData;
};

}  // namespace PlayerSaveData
