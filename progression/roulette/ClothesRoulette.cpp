/*
 * Carries one wheel of clothing items from filling to payout. Setup fills the list and clears the
 * state, RunRoulette only answers whether a spin may start, SetResult stores the winner and Apply
 * grants it; each step first tests the flags the earlier ones left. Ownership is read afresh from
 * the player data rather than remembered, since it can change while the wheel is open. Only Setup
 * makes a used wheel playable again.
 */
#include "progression/roulette/ClothesRoulette.h"

#include <algorithm>
#include <string>

#include "data/save/PlayerData.h"
#include "engine/Debug.h"

namespace {

PlayerSaveData::VisualProgressWrapper* Visuals() {
    auto* progress = PlayerData::ProgressWrapper();
    return progress ? &progress->Visuals() : nullptr;
}

// Without progress data this answers false, so Setup then keeps every distinct id it is given.
bool Owns(Data::VisualType type, int id) {
    auto* visuals = Visuals();
    return visuals != nullptr && visuals->IsItemInAvailable(type, id);
}

}  // namespace

void ClothesRoulette::Setup(Data::VisualType type, const std::vector<int>& notOwnedItemIds) {
    type_ = type;
    itemList_.clear();
    hasResult_ = false;
    isApplied_ = false;
    itemId_ = -1;
    auto* visuals = Visuals();
    const auto* owned = visuals ? visuals->GetVisualItemList(type) : nullptr;
    const bool ownsAny = owned != nullptr && !owned->empty();
    // Given ids 3, 3 and 101, the wheel holds 3 and 101 for a player with nothing in the slot, but
    // just 3 once something there is owned.
    for (const int id : notOwnedItemIds) {
        if (Owns(type, id) || (ownsAny && id > 100)) continue;
        if (std::find(itemList_.begin(), itemList_.end(), id) != itemList_.end()) continue;
        itemList_.push_back(id);
    }
}

bool ClothesRoulette::RunRoulette() {
    if (hasResult_ || isApplied_) return false;
    if (itemList_.empty()) {
        engine::Debug::LogError("ClothesRoulette: the wheel holds no item to win");
        return false;
    }
    return true;
}

bool ClothesRoulette::SetResult(int id) {
    if (hasResult_ || isApplied_) return false;
    if (std::find(itemList_.begin(), itemList_.end(), id) == itemList_.end() || Owns(type_, id)) {
        engine::Debug::LogError("ClothesRoulette: item " + std::to_string(id) +
                                " is not one the wheel may grant");
        return false;
    }
    itemId_ = id;
    hasResult_ = true;
    return true;
}

bool ClothesRoulette::Apply() {
    if (!hasResult_ || isApplied_) return false;
    // Set before the checks and the event, so a second call is refused even when this one grants
    // nothing.
    isApplied_ = true;
    auto* visuals = Visuals();
    // Bought or won elsewhere while the wheel was open: nothing is granted twice.
    if (visuals == nullptr || Owns(type_, itemId_)) {
        engine::Debug::LogWarning("ClothesRoulette: item " + std::to_string(itemId_) + " is owned already");
        return false;
    }
    visuals->AddItemInAvailableList(type_, itemId_);
    // Ownership is read back after the add, so the event and the save follow only an item that
    // really arrived.
    if (!Owns(type_, itemId_)) {
        engine::Debug::LogError("ClothesRoulette: the player has no clothing slot " +
                                std::to_string(static_cast<int>(type_)) + " to receive the item");
        return false;
    }
    OnNewVisualSelectedEvent.Invoke(type_, itemId_);
    // A failed write is only logged: the item is already in the player data, so the result stays
    // true.
    if (!PlayerData::Save()) engine::Debug::LogError("ClothesRoulette: the save could not be written");
    return true;
}

void ClothesRoulette::OnButtonClick() {
    if (hasResult_) {
        (void)Apply();
    } else {
        (void)RunRoulette();
    }
}

void ClothesRoulette::OnEscapeButtonClick() {
    if (hasResult_) (void)Apply();
}
