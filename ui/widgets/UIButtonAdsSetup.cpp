/*
 * Ties the waiting look to the base button's hooks: deactivating shows it, while waking and
 * activating hide it and activating also closes the bubble.
 */
#include "ui/widgets/UIButtonAdsSetup.h"

#include "engine/GameObject.h"

void UIButtonAdsSetup::ShowWaiting(bool waiting) {
    if (spinner) spinner->SetActive(waiting);
    if (buttonDisabled) buttonDisabled->gameObject()->SetActive(waiting);
}

void UIButtonAdsSetup::OnAwake() {
    ShowWaiting(false);
}

void UIButtonAdsSetup::OnActivate() {
    ShowWaiting(false);
    if (bubble) bubble->ForceHide();
}

void UIButtonAdsSetup::OnDectivate() {
    ShowWaiting(true);
}
