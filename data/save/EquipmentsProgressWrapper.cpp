/*
 * Keeps the owned equipment in the save record and answers what can be bought or upgraded. Lookups
 * search the list by type, while prices and level limits come from balance tables. A purchase or
 * an upgrade changes the list first and then has the income recomputed from it. No method here
 * takes the price from the player or checks it before adding, so the caller must ask
 * CanBuyEquipment and do the charging.
 */
#include "data/save/EquipmentsProgressWrapper.h"

#include "data/save/PlayerData.h"
#include "data/save/ProgressTables.h"
#include "services/AdsBehaviour.h"

namespace PlayerSaveData {

using Data::EquipmentType;
using Data::ParameterClass::Eqipment;
using namespace ProgressTables;

namespace {

void Recalculate() {
    if (auto* resources = ::PlayerData::ResourcesWrapper()) resources->Economics().RecalculateIncome();
}

std::string TypeText(EquipmentType type) {
    return std::to_string(static_cast<int>(type));
}

}  // namespace

const Eqipment* EquipmentsProgressWrapper::Find(EquipmentType type) const {
    for (const auto& e : equipmentProgressData->EqipmentList)
        if (e.type == type) return &e;
    return nullptr;
}

// The pointer leads into the vector, so it must not be kept across an addition, which may move the
// elements.
Eqipment* EquipmentsProgressWrapper::Find(EquipmentType type) {
    for (auto& e : equipmentProgressData->EqipmentList)
        if (e.type == type) return &e;
    return nullptr;
}

bool EquipmentsProgressWrapper::AddEquipment(const Eqipment& equipment) {
    if (Find(equipment.type)) {
        engine::Debug::LogWarning("ProgressDataWrapper: equipment " + TypeText(equipment.type) +
                                  " is already owned");
        return false;
    }
    // Copying a record runs no event, unlike building one from a type and a level.
    equipmentProgressData->EqipmentList.push_back(equipment);
    return true;
}

bool EquipmentsProgressWrapper::AddEquipment(EquipmentType type) {
    if (Find(type)) {
        engine::Debug::LogWarning("ProgressDataWrapper: equipment " + TypeText(type) + " is already owned");
        return false;
    }
    // The two-argument constructor raises NewEquipmentEvent while the element is being built, so
    // handlers run before the income includes the item.
    equipmentProgressData->EqipmentList.emplace_back(type, 1);
    Recalculate();
    return true;
}

void EquipmentsProgressWrapper::IncEquipmentLevel(EquipmentType type) {
    auto* e = Find(type);
    // A type that is not owned is ignored. The level limit is not checked here but in
    // CanBuyEquipment.
    if (!e) return;
    e->IncUpgradeProgress();
    Recalculate();
}

bool EquipmentsProgressWrapper::IsEquipmentBought(EquipmentType type) const {
    return Find(type) != nullptr;
}

int EquipmentsProgressWrapper::GetEquipmentLevel(EquipmentType type) const {
    const auto* e = Find(type);
    return e ? e->level : -1;
}

float EquipmentsProgressWrapper::GetEquipmentUpgradeProgress(EquipmentType type) const {
    const auto* e = Find(type);
    return e ? e->GetCurrentUpgradeProgress() : 0.0f;
}

int EquipmentsProgressWrapper::GetEquipmentMaxLevel(EquipmentType type) const {
    auto* t = Table("EquipmentPrefs");
    // Rows start at 1, so type 0 reads row 1. A missing table gives a limit of 0, which stops
    // upgrades.
    return t ? ToInt(t->GetValue("EquipmentPrefs", static_cast<int>(type) + 1)) : 0;
}

double EquipmentsProgressWrapper::GetEquipmentPrice(EquipmentType type) const {
    auto* t = Table("EquipmentPrefs");
    return t ? t->GetPrice("EquipmentPrefs", static_cast<int>(type) + 1) : 0.0;
}

double EquipmentsProgressWrapper::GetEquipmentUpgradePrice(EquipmentType type) const {
    auto* t = Table("Equipments");
    // The row is the level being bought: an item at level 3 reads row 4. The type matters only
    // through its level.
    return t ? t->GetPricePVV("Equipments", GetEquipmentLevel(type) + 1) : 0.0;
}

bool EquipmentsProgressWrapper::IsEnoughMoney(double amount) const {
    auto* resources = ::PlayerData::ResourcesWrapper();
    return resources && amount <= resources->SoftCurrency();
}

bool EquipmentsProgressWrapper::IsEquipmentAvailableForRewardAds(EquipmentType type) const {
    auto* settings = ::PlayerData::PlayerSettingsWrapper();
    // Missing settings count as no free reward.
    return !(settings && settings->IsFreeReward()) && IsEquipmentNextLevelVerified(type);
}

bool EquipmentsProgressWrapper::IsEquipmentNextLevelVerified(EquipmentType type) const {
    // True at level 4 or 9, where the next upgrade completes a step of five.
    return (GetEquipmentLevel(type) + 1) % 5 == 0;
}

bool EquipmentsProgressWrapper::CanBuyEquipment(EquipmentType type) const {
    if (!IsEquipmentBought(type)) return IsEnoughMoney(GetEquipmentPrice(type));
    // The limit is tested before money and video, so neither can take an item past it.
    if (GetEquipmentLevel(type) >= GetEquipmentMaxLevel(type)) return false;
    if (IsEnoughMoney(GetEquipmentUpgradePrice(type))) return true;
    if (IsEquipmentAvailableForRewardAds(type)) return AdsBehaviour::CanShowRewardVideo();
    return false;
}

void EquipmentsProgressWrapper::SetDefault(bool /*isClear*/) {
    // The income is not recomputed here; the stored value stays until the next recalculation.
    equipmentProgressData->EqipmentList.clear();
}

}  // namespace PlayerSaveData
