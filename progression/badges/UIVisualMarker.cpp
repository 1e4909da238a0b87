/*
 * Shows or hides a wardrobe "new" badge to match what the save knows about viewed items. Init
 * stores what is watched and subscribes once; from then on an item-viewed event runs Refresh,
 * which passes the answer of ShouldShow to SetShown.
 */
#include "progression/badges/UIVisualMarker.h"

#include "core/MainController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/Visual.h"
#include "engine/GameObject.h"

bool UIVisualMarker::ShouldShow(Data::VisualType type, bool onlyType, int id) {
    auto* progress = PlayerData::ProgressWrapper();
    if (progress == nullptr) return false;
    const auto& visuals = progress->Visuals();
    if (onlyType) return visuals.HasNotViewedItems(type);
    // The item has to be owned as well as not viewed, so clothes the player lacks get no badge.
    return visuals.IsItemInAvailable(type, id) && visuals.IsItemNotViewed(type, id);
}

void UIVisualMarker::Init(Data::VisualType type, bool onlyType_, int id_) {
    slot = type;
    onlyType = onlyType_;
    id = id_;
    // A repeated call changes the slot and item above but adds no second handler, so one event
    // refreshes the badge once.
    if (!isInit) {
        isInit = true;
        Data::ParameterClass::Visual::OnItemViewedEvent.Add(this, &UIVisualMarker::Refresh);
        MainController::PreloadSceneEvent.Add(this, &UIVisualMarker::Unsubscribe);
    }
    Refresh();
}

void UIVisualMarker::Refresh() {
    SetShown(ShouldShow(slot, onlyType, id));
}

void UIVisualMarker::SetShown(bool active) {
    // No remembered state: the objects are set every time, so nothing drifts out of step with them.
    if (markerIcon) markerIcon->gameObject()->SetActive(active);
    for (auto& e : extra)
        if (e) e->SetActive(active);
    shown_ = active;
}

void UIVisualMarker::Unsubscribe() {
    if (!isInit) return;
    Data::ParameterClass::Visual::OnItemViewedEvent.Remove(this, &UIVisualMarker::Refresh);
    MainController::PreloadSceneEvent.Remove(this, &UIVisualMarker::Unsubscribe);
}
