/*
 * Keeps the owned room improvements in the save record, at most one per type when they are added
 * through these methods. A purchase goes through the same duplicate check as a copied record, then
 * raises its event and has the income recomputed. Charging the price is left to the caller.
 */
#include "data/save/ImprovementsProgressWrapper.h"

#include <algorithm>

#include "data/save/PlayerData.h"
#include "data/save/ProgressTables.h"

namespace PlayerSaveData {

using Data::ImprovementsType;
using namespace ProgressTables;

bool ImprovementsProgressWrapper::AddImprovement(const Data::ParameterClass::Improvement& improvement) {
    if (IsImprovementBought(improvement.type)) {
        engine::Debug::LogWarning("ProgressDataWrapper: improvement " +
                                  std::to_string(static_cast<int>(improvement.type)) + " is already owned");
        return false;
    }
    improvementsProgressData->ImprovementList.push_back(improvement);
    return true;
}

bool ImprovementsProgressWrapper::AddImprovement(ImprovementsType type) {
    // A refused duplicate stops here, so it causes neither an event nor a recalculation.
    if (!AddImprovement(Data::ParameterClass::Improvement(type))) return false;
    NewImprovementEvent.Invoke(type);
    if (auto* resources = ::PlayerData::ResourcesWrapper()) resources->Economics().RecalculateIncome();
    return true;
}

bool ImprovementsProgressWrapper::IsImprovementBought(ImprovementsType type) const {
    const auto& list = improvementsProgressData->ImprovementList;
    return std::any_of(list.begin(), list.end(), [type](const auto& i) { return i.type == type; });
}

double ImprovementsProgressWrapper::GetImprovementPrice(ImprovementsType type) const {
    auto* t = Table("Improvements");
    // The price and the income bonus share the row, type + 1, but are read by different methods.
    return t ? t->GetValue1LNVV("Improvements", static_cast<int>(type) + 1) : 0.0;
}

bool ImprovementsProgressWrapper::IsEnoughMoney(double amount) const {
    auto* resources = ::PlayerData::ResourcesWrapper();
    // A balance equal to the price is enough; without resources nothing is affordable.
    return resources && amount <= resources->SoftCurrency();
}

bool ImprovementsProgressWrapper::CanBuyImprovement(ImprovementsType type) const {
    return !IsImprovementBought(type) && IsEnoughMoney(GetImprovementPrice(type));
}

void ImprovementsProgressWrapper::SetDefault(bool /*isClear*/) {
    // Raises no event and leaves the stored income as it was.
    improvementsProgressData->ImprovementList.clear();
}

}  // namespace PlayerSaveData
