#include "ui/UIController.h"

#include <any>

#include "data/config/RemoteConfig.h"
#include "ui/popups/UIPopupController.h"

// The store's openers on the main screen. Each returns the popup it opened, or null when it was refused;
// nothing downstream acts as if a refused popup had opened.

namespace {

BasePopup* Show(PopupType type, const PopupArgs& args = {}) {
    UIPopupController* registry = UIPopupController::instance();
    return registry ? registry->ShowPopupByType(type, args) : nullptr;
}

bool UsesTabbedStore() {
    return RemoteConfig::RemoteConfig::GetValue("shop_mode") != 0;
}

}  // namespace

BasePopup* UIController::OpenStorePopup(int32_t tab) {
    if (instance && (instance->isConferenceOpened() || instance->IsDressingRoomActive())) return nullptr;
    if (UsesTabbedStore()) return Show(PopupType::StorePopup, {std::any(tab)});
    return Show(PopupType::OldStorePopup);
}

void UIController::CloseStorePopup() {
    if (UIPopupController* registry = UIPopupController::instance())
        registry->ClosePopupByType(UsesTabbedStore() ? PopupType::StorePopup : PopupType::OldStorePopup);
}

BasePopup* UIController::OpenBeginnerPackOfferPopup() {
    return Show(PopupType::BeginnerPackOfferPopup);
}

BasePopup* UIController::OpenStorePurchaseConfirmPopup(const std::string& productKey, double amount) {
    return Show(PopupType::StorePurchaseConfirmPopup, {std::any(productKey), std::any(amount)});
}
