#pragma once

#include <array>
#include <vector>

#include "data/save/SaveData.h"

namespace PlayerSaveData {

// The streamer's clothing slots, their levels, the items available in each and the ones worn.
// Item ids: -1 no glasses, 0 the default item, 1-99 removed by a prestige, 200 the slot machine's bonus,
// 201 the beginner pack; ids above 100 survive a prestige.
class VisualProgressWrapper {
  public:
    static constexpr int NoGlassItemId = -1;
    static constexpr int BonusItemId = 200;
    static constexpr int BeginnerPackItemId = 201;
    // Slots that never receive the bonus item.
    static constexpr std::array<Data::VisualType, 2> exceptTypes{Data::VisualType::Face,
                                                                 Data::VisualType::Hair};

    explicit VisualProgressWrapper(SaveData::VisualProgressData& data) : visualProgressData(&data) {}

    std::vector<Data::ParameterClass::Visual>& VisualList() { return visualProgressData->VisualList; }
    // Appends a record as it is (the older save's copy); a slot type already present is refused.
    bool AddVisual(const Data::ParameterClass::Visual& visual);
    // A new slot at level 1 with no items, then the income is recomputed; refused when present.
    bool AddVisual(Data::VisualType type);
    void IncVisualLevel(Data::VisualType type);
    // Adds the item to every slot of the type that does not hold it yet.
    void AddItemInAvailableList(Data::VisualType type, int id);
    bool IsItemInAvailable(Data::VisualType type, int id) const;
    int GetCurrentVisualId(Data::VisualType type) const;
    void SetCurrentVisualId(Data::VisualType type, int id);
    // nullptr when the slot is absent.
    std::vector<Data::ParameterClass::VisualItem>* GetVisualItemList(Data::VisualType type);
    bool HasNotViewedItems(Data::VisualType type) const;
    bool IsItemNotViewed(Data::VisualType type, int id) const;
    bool IsVisualBought(Data::VisualType type) const { return Find(type) != nullptr; }
    bool HasVisual(Data::VisualType type) const { return Find(type) != nullptr; }
    int GetVisualLevel(Data::VisualType type) const;
    float GetVisualUpgradeProgress(Data::VisualType type) const;
    int GetVisualMaxLevel(Data::VisualType type) const;
    double GetVisualPrice(Data::VisualType type) const;
    // Past the table's last level the last price grows by 5 % per extra level.
    double GetVisualUpgradePrice(Data::VisualType type) const;
    bool IsEnoughMoney(double amount) const;
    bool IsVisualAvailableForRewardAds(Data::VisualType type) const;
    bool IsVisualNextLevelVerified(Data::VisualType type) const;
    bool CanBuyVisual(Data::VisualType type) const;
    // Gives the Glass slot its no-glasses item, seen.
    void AddNoGlassItem();
    void CheckDefaultContent();
    bool IsAnyBonusLocked() const;
    // The first slot that may still get the bonus item; Body (0) with an error when there is none.
    Data::VisualType GetNextVisualType() const;
    void AddBonusItemInAvailableList();
    void AddBeginnerPackItemsInAvailableList();
    void SetDefault(bool isClear);

  private:
    const Data::ParameterClass::Visual* Find(Data::VisualType type) const;
    Data::ParameterClass::Visual* Find(Data::VisualType type);
    static bool IsExcepted(Data::VisualType type);

    SaveData::VisualProgressData* visualProgressData;
};

}  // namespace PlayerSaveData
