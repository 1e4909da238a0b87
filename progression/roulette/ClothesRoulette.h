#pragma once

#include <vector>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"

// The rules of the clothes roulette: the wheel holds items of one clothing slot that the player does not
// own yet, the strip's stop names the winner among them, and collecting grants it once. The wheel view
// builds its cells from itemList(), asks RunRoulette before it spins and hands the item it stopped on to
// SetResult.
class ClothesRoulette {
  public:
    // An item has been collected.
    static inline engine::Event<Data::VisualType, int> OnNewVisualSelectedEvent;

    // Builds the wheel from the slot's items the caller found missing, in its order. Items the player owns
    // are left out whatever the caller says; once the player owns an item of the slot, special items (ids
    // above 100) are left out too.
    void Setup(Data::VisualType type, const std::vector<int>& notOwnedItemIds);
    // Whether a spin may start: false with an empty wheel, a result waiting or one collected.
    bool RunRoulette();
    // The strip stopped on this item. Refused (false) for an item that is not on the wheel or is owned
    // already, and once a result waits.
    bool SetResult(int id);
    // Adds the won item to the player's clothes, announces it and saves; at most once per wheel. False when
    // there is nothing to collect.
    bool Apply();
    // The wheel's one button: collects a waiting result, else asks for a spin.
    void OnButtonClick();
    // The back key collects a waiting result and otherwise does nothing.
    void OnEscapeButtonClick();

    Data::VisualType currentType() const { return type_; }
    const std::vector<int>& itemList() const { return itemList_; }
    bool hasResult() const { return hasResult_; }
    bool isApplied() const { return isApplied_; }
    int itemId() const { return itemId_; }

  private:
    Data::VisualType type_ = Data::VisualType::Body;
    std::vector<int> itemList_;
    bool hasResult_ = false;
    bool isApplied_ = false;
    int itemId_ = -1;
};
