/*
 * Tracks one slot's level and items and announces changes through two static events, which slots
 * of all types share. Wearing an item goes through the same marking step as viewing it, so both
 * raise OnItemViewedEvent. Level progress counts in steps of five.
 */
#include "data/save/Visual.h"

#include <algorithm>

#include "data/save/PlayerData.h"
#include "data/save/StatisticDataWrapper.h"

namespace Data::ParameterClass {

engine::Event<VisualType> Visual::NewVisualEvent;
engine::Event<> Visual::OnItemViewedEvent;

VisualItem& Visual::AddItem(int id) {
    return availableItemList.emplace_back(id);
}

void Visual::IncUpgradeProgress() {
    ++level;
    if (level % 5 == 0) {
        NewVisualEvent.Invoke(type);
        if (auto* statistics = ::PlayerData::StatisticWrapper()) statistics->AddNewVisualCount(1);
    }
}

float Visual::GetCurrentUpgradeProgress() const {
    // Level 12 gives 2 / 5 = 0.4, and each multiple of 5 below 40 drops back to 0.
    if (level >= 40) return 1.0f;
    return static_cast<float>(level % 5) / 5.0f;
}

bool Visual::IsItemAvailable(int id) const {
    return std::any_of(availableItemList.begin(), availableItemList.end(),
                       [id](const VisualItem& item) { return item.id == id; });
}

bool Visual::IsAvailableItemViewed(int id) const {
    for (const auto& item : availableItemList)
        if (item.id == id) return item.isViewed;
    return true;
}

bool Visual::HasNotViewedItems() const {
    return std::any_of(availableItemList.begin(), availableItemList.end(),
                       [](const VisualItem& item) { return !item.isViewed; });
}

void Visual::SetActiveItemId(int id) {
    activeItemId = id;
    SetViewedItemId(id);
}

void Visual::SetViewedItemId(int id) {
    for (auto& item : availableItemList) {
        if (item.id != id) continue;
        item.isViewed = true;
        // Raised while the loop still walks the list, so a handler must not add or remove items of
        // this slot.
        OnItemViewedEvent.Invoke();
    }
}

}  // namespace Data::ParameterClass
