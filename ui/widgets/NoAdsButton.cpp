/*
 * Offers one store product through a button that follows the connection and the confirmed clock.
 * Init refreshes it at once and again on each metronome tact, and a tap goes through Take, which
 * asks the store and announces its answer.
 */
#include "ui/widgets/NoAdsButton.h"

#include "core/InternetConnection.h"
#include "core/Metronome.h"
#include "core/TimeSyncer.h"
#include "data/localization/Localizator.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "services/store/StorePrice.h"
#include "services/store/StorePurchases.h"
#include "ui/UIController.h"

using Kestrova::Localization::Localizator;

void NoAdsButton::Start() {
    Init();
}

void NoAdsButton::Init() {
    // The flag lets Init run again without adding a second handler.
    if (!isSubscribed) {
        Metronome::TactPassedEvent.Add(this, &NoAdsButton::RefreshByConnection);
        isSubscribed = true;
    }
    RefreshByConnection();
}

void NoAdsButton::OnDestroy() {
    if (isSubscribed) Metronome::TactPassedEvent.Remove(this, &NoAdsButton::RefreshByConnection);
    isSubscribed = false;
}

bool NoAdsButton::IsReady() {
    return InternetConnection::IsConnectedNow() && TimeSyncer::IsTimeSyncAndReal();
}

void NoAdsButton::RefreshByConnection() {
    const bool ready = IsReady();
    if (buyButton) buyButton->SetActive(ready);
    if (!price) return;
    if (ready) {
        const auto* product = platform::StoreStandIn::FindProduct(key);
        // A key the store does not know shows the general buy text in place of a price.
        price->SetText(product ? StorePriceText(product->id) : Localizator::localized("buy"));
    } else if (useLocalizedKeys) {
        price->SetText(engine::FormatOrKeep(Localizator::localized(disableKey), {std::string("...")}));
    } else {
        price->SetText(Localizator::localized("loading"));
    }
}

void NoAdsButton::TryBuy() {
    (void)Take();
}

std::optional<platform::StoreStandIn::Result> NoAdsButton::Take() {
    // The connection is asked again because the button's state dates from the last refresh.
    if (!InternetConnection::IsConnectedNow()) {
        if (UIController::OpenNoInternetPopup() == nullptr)
            engine::Debug::LogWarning("NoAdsButton: offline, and the no-internet notice could not open");
        return std::nullopt;
    }
    // Online but with the clock unconfirmed, the refresh has left the button inactive and the tap
    // ends here.
    if (!buyButton || !buyButton->IsActive()) return std::nullopt;
    const auto result = StorePurchases::Buy(key);
    OnTakeEvent.Invoke(key, result);
    return result;
}
