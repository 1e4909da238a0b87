/*
 * Shows the sprite paired with the slot machine's current view. Init subscribes once, falls back
 * to the image on its own object, then applies the given view at once.
 */
#include "ui/widgets/SlotMachineChangableView.h"

#include "engine/GameObject.h"

void SlotMachineChangableView::Init(SlotMachineView view) {
    if (!isSubscribed) {
        isSubscribed = true;
        SlotMachineController::OnSlotMachineViewChangedEvent.Add(
            this, &SlotMachineChangableView::OnSlotMachineViewChangedHandler);
    }
    if (!currentImage) currentImage = engine::Ref<engine::ui::Image>(GetComponent<engine::ui::Image>());
    CheckView(view);
}

void SlotMachineChangableView::CheckView(SlotMachineView view) {
    if (!currentImage) return;
    // The first matching pair wins, and a view without a pair leaves the present sprite.
    for (const auto& pair : ChangableViewPairList) {
        if (pair.view != view) continue;
        currentImage->SetSprite(pair.sprite);
        return;
    }
}

void SlotMachineChangableView::OnDestroy() {
    if (isSubscribed) SlotMachineController::OnSlotMachineViewChangedEvent.RemoveAll(this);
    isSubscribed = false;
}
