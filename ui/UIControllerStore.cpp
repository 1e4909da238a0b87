#include "ui/UIController.h"

#include <any>

#include "core/MainController.h"
#include "data/config/Constants.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "services/FirebaseAnalytics.h"
#include "services/store/StoreItems.h"
#include "services/store/StorePurchases.h"
#include "ui/popups/StorePopup.h"
#include "ui/popups/UIPopupController.h"

// The store's openers on the main screen. Each returns the popup it opened, or null when it was refused;
// nothing downstream acts as if a refused popup had opened.

namespace {

bool UsesTabbedStore() {
    return RemoteConfig::RemoteConfig::GetValue("shop_mode") != 0;
}

// The open popup closes first (counted popups come one at a time), then the next one opens.
void AfterCurrentPopup(std::function<void()> open) {
    UIPopupController* registry = UIPopupController::instance();
    if (registry && BasePopup::IsOpened()) {
        registry->CloseAndForceAction(BasePopup::CurrentPopupType, std::move(open));
    } else {
        open();
    }
}

void OnRowSuccess(Data::StoreOfferType offer, Data::CurrencyType type, double granted) {
    AfterCurrentPopup([offer, type, granted] {
        UIController::OpenStorePurchaseConfirmPopup(static_cast<int32_t>(offer), static_cast<int32_t>(type),
                                                    granted);
    });
}

}  // namespace

BasePopup* UIController::OpenStorePopup(int32_t tab) {
    if (instance && (instance->isConferenceOpened() || instance->IsDressingRoomActive())) return nullptr;
    if (UsesTabbedStore())
        return UIPopupController::ShowByType(
            PopupType::StorePopup,
            {std::any(tab == 1 ? StorePopup::StoreTabType::Packs : StorePopup::StoreTabType::Currency)});
    return UIPopupController::ShowByType(PopupType::OldStorePopup);
}

void UIController::CloseStorePopup() {
    if (UIPopupController* registry = UIPopupController::instance())
        registry->ClosePopupByType(UsesTabbedStore() ? PopupType::StorePopup : PopupType::OldStorePopup);
}

BasePopup* UIController::OpenBeginnerPackOfferPopup() {
    return UIPopupController::ShowByType(PopupType::BeginnerPackOfferPopup);
}

BasePopup* UIController::OpenStorePurchaseConfirmPopup(int32_t storeOfferType, int32_t currencyType,
                                                       double amount) {
    return UIPopupController::ShowByType(
        PopupType::StorePurchaseConfirmPopup,
        {std::any(static_cast<Data::StoreOfferType>(storeOfferType)),
         std::any(static_cast<Data::CurrencyType>(currencyType)), std::any(amount)});
}

BasePopup* UIController::OnBeginnerPackPurchaseConfirmPopup() {
    return UIPopupController::ShowByType(PopupType::StorePurchaseConfirmPopup,
                                         {std::any(Data::StoreOfferType::BeginnerPack)});
}

void UIController::SubscribeStore() {
    static bool subscribed = false;
    if (subscribed) return;
    subscribed = true;
    // A pack from the store: the hard packs show what they put in the save, the beginner pack its contents.
    MainController::OnSuccessEvent.Add([](Data::StoreOfferType offer, Data::CurrencyType type, int granted) {
        OnRowSuccess(offer, type, granted);
    });
    MainController::OnSuccessBeginnerPackEvent.Add([] {
        AfterCurrentPopup([] {
            UIController::OnBeginnerPackPurchaseConfirmPopup();
            FirebaseAnalytics::SendBeginnerPackOffer(Data::BeginnerPackStatus::Closed);
        });
    });
    StoreItemBase::OnSuccessEvent.Add([](Data::StoreOfferType offer, Data::CurrencyType type,
                                         double granted) { OnRowSuccess(offer, type, granted); });
    PlayerData::OnPlayerDataInitedEvent.Add([] { StorePurchases::DeliverOwed(); });
}
