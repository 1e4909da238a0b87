// The main screen's side of the offers outside the store: the no-ads offer, the no-internet notice of the
// product buttons, and the premium spin's grant, which closes its offer before the slot machine turns.
#include "core/MainController.h"
#include "progression/slots/SlotMachineController.h"
#include "services/store/StorePurchases.h"
#include "ui/UIController.h"
#include "ui/popups/UIPopupController.h"

namespace {

void OnPremiumSpinGranted() {
    // The machine's own record of its offer goes first (it closes the popup while its reels are free);
    // the spin turns once the popup is gone, or at once when it was not open (a spin the store delivered
    // again after a restart).
    if (auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>();
        machine && machine->IsSuperSpinPopupOpened())
        machine->CloseSuperSpinPopup();
    UIController::ClosePremiumSpinPopup([] { MainController::OnPremiumSpinBoughtEvent.Invoke(); });
}

}  // namespace

BasePopup* UIController::OpenNoAdsOffer() {
    return UIPopupController::ShowByType(PopupType::NoAdsOffer);
}

// Through the main screen's popup seam like the start-up notices, so both reach the same registry.
engine::Component* UIController::OpenNoInternetPopup() {
    if (!popupSeam.show) return nullptr;
    return popupSeam.show(static_cast<int32_t>(PopupType::NoInternet));
}

void UIController::ClosePremiumSpinPopup(std::function<void()> onComplete) {
    if (UIPopupController* registry = UIPopupController::instance()) {
        for (const auto& p : registry->popup) {
            if (!p || p->GetPopupType() != PopupType::PremiumSpinPopup) continue;
            if (p->gameObject()->activeSelf() || p->IsClosing()) {
                p->Hide(std::move(onComplete));
                return;
            }
            break;
        }
    }
    if (onComplete) onComplete();
}

void UIController::PremiumSpinGrantedHandler() {
    OnPremiumSpinGranted();
}
