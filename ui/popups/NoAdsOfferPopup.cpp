#include "ui/popups/NoAdsOfferPopup.h"

#include "core/Metronome.h"
#include "data/localization/Localizator.h"
#include "platform/StoreStandIn.h"
#include "services/store/StorePrice.h"
#include "services/store/StorePurchases.h"

using Kestrova::Localization::Localizator;

void NoAdsOfferPopup::Init() {
    BasePopup::Init();
    if (!isSubscribed) {
        Metronome::TactPassedEvent.Add(this, &NoAdsOfferPopup::RefreshByConnection);
        isSubscribed = true;
    }
    if (price) {
        const auto* product = platform::StoreStandIn::FindProduct(key);
        price->SetText(product ? StorePriceText(product->id) : Localizator::localized("buy"));
    }
    RefreshByConnection();
}

void NoAdsOfferPopup::OnDestroy() {
    if (isSubscribed) Metronome::TactPassedEvent.Remove(this, &NoAdsOfferPopup::RefreshByConnection);
    isSubscribed = false;
    BasePopup::OnDestroy();
}

// The take button comes on with the popup's other buttons, after their opening block.
void NoAdsOfferPopup::RefreshByConnection() {
    if (buyButton && isButtonsActive()) buyButton->SetActive(true);
}

void NoAdsOfferPopup::TryBuy() {
    if (IsClosing() || !buyButton || !buyButton->IsActive()) return;
    // The offer goes only once the perk is really on; a cancelled purchase leaves it to be taken or closed.
    if (StorePurchases::Buy(key) == StorePurchases::Result::Success) Hide();
}

void NoAdsOfferPopup::OnShadeClickHandler() {
    Close();
}

void NoAdsOfferPopup::Close() {
    if (IsClosing()) return;
    SentEventForManuallyClosing();
    OnJustClose();
    Hide();
}
