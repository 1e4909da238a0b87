#pragma once

#include <vector>

#include "data/save/SaveDataEnums.h"
#include "data/save/VisualItem.h"
#include "engine/Event.h"

namespace Data::ParameterClass {

// One clothing slot of the streamer: its upgrade level, the items available in it and the one worn.
class Visual {
  public:
    // Raised whenever the slot's level reaches a multiple of 5 (a new look).
    static engine::Event<VisualType> NewVisualEvent;
    // Raised once for every item marked as seen.
    static engine::Event<> OnItemViewedEvent;

    VisualType type = VisualType::Body;
    std::vector<VisualItem> availableItemList;
    int activeItemId = 0;
    int level = 0;

    Visual() = default;
    Visual(VisualType visualType, int startLevel) : type(visualType), level(startLevel) {}

    VisualItem& AddItem(int id);
    // Level + 1; every fifth level announces a new look and counts it in the statistics.
    void IncUpgradeProgress();
    int GetLevel() const { return level; }
    VisualType Type() const { return type; }
    int GetActiveItemId() const { return activeItemId; }
    std::vector<VisualItem>& GetAvailableItemList() { return availableItemList; }
    const std::vector<VisualItem>& GetAvailableItemList() const { return availableItemList; }
    // (level mod 5) / 5 below level 40, 1 from there on.
    float GetCurrentUpgradeProgress() const;
    bool IsItemAvailable(int id) const;
    // Seen flag of the first item with this id; true when there is none.
    bool IsAvailableItemViewed(int id) const;
    bool HasNotViewedItems() const;
    // Wears the item and marks every item with this id as seen.
    void SetActiveItemId(int id);
    void SetViewedItemId(int id);
    bool operator==(const Visual& o) const {
        return type == o.type && availableItemList == o.availableItemList && activeItemId == o.activeItemId &&
               level == o.level;
    }
};

}  // namespace Data::ParameterClass
