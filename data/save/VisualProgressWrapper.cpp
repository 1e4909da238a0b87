/*
 * Manages the clothing slots stored in a VisualProgressData record: adding and levelling them,
 * giving and wearing items, pricing the next step and resetting. Calls for one slot find it by
 * type in the shared VisualList, and a missing slot gives a neutral answer such as -1, null or
 * false. Adding a slot by type or raising its level also recomputes the income. Prices come from
 * the "Skills" table and are compared with the player's soft currency. These methods only check
 * the money; they do not deduct it.
 */
#include "data/save/VisualProgressWrapper.h"

#include <algorithm>

#include "data/save/PlayerData.h"
#include "data/save/ProgressTables.h"
#include "services/AdsBehaviour.h"

namespace PlayerSaveData {

using Data::VisualType;
using Data::ParameterClass::Visual;
using namespace ProgressTables;

namespace {

void Recalculate() {
    if (auto* resources = ::PlayerData::ResourcesWrapper()) resources->Economics().RecalculateIncome();
}

}  // namespace

const Visual* VisualProgressWrapper::Find(VisualType type) const {
    for (const auto& v : visualProgressData->VisualList)
        if (v.type == type) return &v;
    return nullptr;
}

Visual* VisualProgressWrapper::Find(VisualType type) {
    for (auto& v : visualProgressData->VisualList)
        if (v.type == type) return &v;
    return nullptr;
}

bool VisualProgressWrapper::IsExcepted(VisualType type) {
    return std::find(exceptTypes.begin(), exceptTypes.end(), type) != exceptTypes.end();
}

bool VisualProgressWrapper::AddVisual(const Visual& visual) {
    // Keeps one slot per type, which Find relies on because it stops at the first match.
    if (Find(visual.type)) {
        engine::Debug::LogWarning("ProgressDataWrapper: clothing slot " +
                                  std::to_string(static_cast<int>(visual.type)) + " is already present");
        return false;
    }
    visualProgressData->VisualList.push_back(visual);
    return true;
}

bool VisualProgressWrapper::AddVisual(VisualType type) {
    if (!AddVisual(Visual(type, 1))) return false;
    Recalculate();
    return true;
}

void VisualProgressWrapper::IncVisualLevel(VisualType type) {
    auto* v = Find(type);
    if (!v) return;
    v->IncUpgradeProgress();
    Recalculate();
}

void VisualProgressWrapper::AddItemInAvailableList(VisualType type, int id) {
    for (auto& v : visualProgressData->VisualList)
        if (v.type == type && !v.IsItemAvailable(id)) v.AddItem(id);
}

bool VisualProgressWrapper::IsItemInAvailable(VisualType type, int id) const {
    for (const auto& v : visualProgressData->VisualList)
        if (v.type == type && v.IsItemAvailable(id)) return true;
    return false;
}

int VisualProgressWrapper::GetCurrentVisualId(VisualType type) const {
    const auto* v = Find(type);
    // For Glass, -1 is also NoGlassItemId, so it can mean either no slot or no glasses worn.
    return v ? v->activeItemId : -1;
}

void VisualProgressWrapper::SetCurrentVisualId(VisualType type, int id) {
    if (auto* v = Find(type)) v->SetActiveItemId(id);
}

std::vector<Data::ParameterClass::VisualItem>* VisualProgressWrapper::GetVisualItemList(VisualType type) {
    auto* v = Find(type);
    return v ? &v->availableItemList : nullptr;
}

bool VisualProgressWrapper::HasNotViewedItems(VisualType type) const {
    const auto* v = Find(type);
    return v && v->HasNotViewedItems();
}

bool VisualProgressWrapper::IsItemNotViewed(VisualType type, int id) const {
    // An id the slot does not hold counts as viewed, so it gives false here.
    for (const auto& v : visualProgressData->VisualList)
        if (v.type == type && !v.IsAvailableItemViewed(id)) return true;
    return false;
}

int VisualProgressWrapper::GetVisualLevel(VisualType type) const {
    const auto* v = Find(type);
    return v ? v->level : -1;
}

float VisualProgressWrapper::GetVisualUpgradeProgress(VisualType type) const {
    const auto* v = Find(type);
    return v ? v->GetCurrentUpgradeProgress() : 0.0f;
}

int VisualProgressWrapper::GetVisualMaxLevel(VisualType /*type*/) const {
    auto* t = Table("Skills");
    return t ? t->MaxLevel("Skills") : 0;
}

double VisualProgressWrapper::GetVisualPrice(VisualType type) const {
    auto* t = Table("Skills");
    // The level argument here is the slot type, not its level: types count from 0 and table levels
    // from 1, so Body (0) reads level 1.
    return t ? t->GetPrice("Skills", static_cast<int>(type) + 1) : 0.0;
}

double VisualProgressWrapper::GetVisualUpgradePrice(VisualType type) const {
    auto* t = Table("Skills");
    if (!t) return 0.0;
    const int next = GetVisualLevel(type) + 1;
    const int max = t->MaxLevel("Skills");
    // With a last level of 50 and a next level of 52, the factor is 1 + 0.05 * 2 = 1.1, applied to
    // the price of level 50.
    if (max < next) {
        const float factor = 1.0f + 0.05f * static_cast<float>(next - max);
        return t->GetPricePVV("Skills", max) * static_cast<double>(factor);
    }
    return t->GetPricePVV("Skills", next);
}

bool VisualProgressWrapper::IsEnoughMoney(double amount) const {
    auto* resources = ::PlayerData::ResourcesWrapper();
    return resources && amount <= resources->SoftCurrency();
}

bool VisualProgressWrapper::IsVisualAvailableForRewardAds(VisualType type) const {
    auto* settings = ::PlayerData::PlayerSettingsWrapper();
    // Without settings the free-reward check does not block the ad offer.
    return !(settings && settings->IsFreeReward()) && IsVisualNextLevelVerified(type);
}

bool VisualProgressWrapper::IsVisualNextLevelVerified(VisualType type) const {
    // A slot at level 4 passes, since its next level is 5; level 5 does not.
    return (GetVisualLevel(type) + 1) % 5 == 0;
}

bool VisualProgressWrapper::CanBuyVisual(VisualType type) const {
    // An unbought slot can be had for money only. For a bought one the level cap comes first, then
    // money, and an ad is considered only when money falls short and the next level is a multiple
    // of 5.
    if (!IsVisualBought(type)) return IsEnoughMoney(GetVisualPrice(type));
    if (GetVisualLevel(type) >= GetVisualMaxLevel(type)) return false;
    if (IsEnoughMoney(GetVisualUpgradePrice(type))) return true;
    if (IsVisualAvailableForRewardAds(type)) return AdsBehaviour::CanShowRewardVideo();
    return false;
}

// The slot is found by its type: lists copied from the older save need not be in type order.
void VisualProgressWrapper::AddNoGlassItem() {
    auto* glass = Find(VisualType::Glass);
    if (!glass) {
        engine::Debug::LogWarning("VisualProgressWrapper: no Glass slot for the no-glasses item");
        return;
    }
    if (!glass->IsItemAvailable(NoGlassItemId)) glass->AddItem(NoGlassItemId);
    glass->SetViewedItemId(NoGlassItemId);
}

void VisualProgressWrapper::CheckDefaultContent() {
    const auto* glass = Find(VisualType::Glass);
    // Checked first so that a repeated call does not raise OnItemViewedEvent again, and a missing
    // Glass slot passes without the warning.
    if (glass && !glass->IsItemAvailable(NoGlassItemId)) AddNoGlassItem();
}

bool VisualProgressWrapper::IsAnyBonusLocked() const {
    for (const auto& v : visualProgressData->VisualList)
        if (!IsExcepted(v.type) && !v.IsItemAvailable(BonusItemId)) return true;
    return false;
}

VisualType VisualProgressWrapper::GetNextVisualType() const {
    // Same test and order as AddBonusItemInAvailableList, so this names the slot that call fills
    // next. Ask IsAnyBonusLocked first to avoid the error.
    for (const auto& v : visualProgressData->VisualList)
        if (!IsExcepted(v.type) && !v.IsItemAvailable(BonusItemId)) return v.type;
    engine::Debug::LogError("VisualProgressWrapper error: NextVisualType not found");
    return VisualType::Body;
}

void VisualProgressWrapper::AddBonusItemInAvailableList() {
    for (auto& v : visualProgressData->VisualList) {
        if (!IsExcepted(v.type) && !v.IsItemAvailable(BonusItemId)) {
            v.AddItem(BonusItemId);
            return;
        }
    }
}

void VisualProgressWrapper::AddBeginnerPackItemsInAvailableList() {
    for (auto& v : visualProgressData->VisualList)
        if (v.type != VisualType::Face && !v.IsItemAvailable(BeginnerPackItemId))
            v.AddItem(BeginnerPackItemId);
}

void VisualProgressWrapper::SetDefault(bool isClear) {
    auto& list = visualProgressData->VisualList;
    if (isClear) {
        // AddVisual refuses a type already present, so the old slots must go first.
        list.clear();
        for (int t = 0; t < Data::VisualTypeCount; ++t) AddVisual(static_cast<VisualType>(t));
        if (!list.front().availableItemList.empty()) return;
        for (auto& v : list) {
            v.AddItem(0);
            // The item has to be in the list before this call, which can mark only listed items as
            // seen.
            v.SetActiveItemId(0);
        }
        AddNoGlassItem();
        return;
    }
    // A prestige keeps the slots but takes them back to level 1 and item 0. Of the items -1, 0, 7
    // and 200, only 7 is removed; 200 stays and is marked as seen.
    for (auto& v : list) {
        auto& items = v.availableItemList;
        items.erase(
            std::remove_if(items.begin(), items.end(), [](const auto& i) { return i.id >= 1 && i.id <= 99; }),
            items.end());
        v.SetActiveItemId(0);
        v.level = 1;
        for (auto& item : items) {
            if (item.id >= 1 && item.id <= 99)
                item.isViewed = false;
            else if (item.id > 100)
                item.isViewed = true;
        }
    }
}

}  // namespace PlayerSaveData
