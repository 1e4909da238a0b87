/*
 * Offers one store product with a sale countdown and reports the player's answer. Init sets the
 * button text and subscribes to the beat, which refreshes the countdown through
 * RefreshByConnection. Backdrop taps and Close report a refusal through Decline, while TryBuy
 * reports acceptance only after a successful purchase.
 */
#include "ui/popups/BeginnerPackOfferPopup.h"

#include "core/Metronome.h"
#include "data/config/RemoteConfig.h"
#include "data/localization/Localizator.h"
#include "engine/Format.h"
#include "platform/StoreStandIn.h"
#include "progression/offers/BeginnerPackController.h"
#include "services/FirebaseAnalytics.h"
#include "services/store/StorePrice.h"
#include "services/store/StorePurchases.h"

using Kestrova::Localization::Localizator;

void BeginnerPackOfferPopup::Init() {
    declined = false;
    // Init may run again on the same object; the flag keeps the handler from being added twice.
    if (!isSubscribed) {
        Metronome::TactPassedEvent.Add(this, &BeginnerPackOfferPopup::RefreshByConnection);
        isSubscribed = true;
    }
    if (buyButton) {
        const auto* product = platform::StoreStandIn::FindProduct("beginnerpack");
        // Without a known product there is no price to show, so the button falls back to the plain
        // word.
        buyButton->SetText(product ? StorePriceText(product->id) : Localizator::localized("buy"));
    }
    RefreshByConnection();
}

void BeginnerPackOfferPopup::OnDestroy() {
    if (isSubscribed) Metronome::TactPassedEvent.Remove(this, &BeginnerPackOfferPopup::RefreshByConnection);
    isSubscribed = false;
    BasePopup::OnDestroy();
}

void BeginnerPackOfferPopup::RefreshByConnection() {
    isAvailable = true;
    RefreshTimer();
}

void BeginnerPackOfferPopup::RefreshTimer() {
    if (!timer) return;
    const std::string t = BeginnerPackController::GetOfferSaleTime();
    const std::string sale = engine::FormatOrKeep(Localizator::localized("sale"), {int64_t{50}});
    if (!t.empty()) {
        timer->SetText(sale + " <color=#FF5959>" + t + "</color>");
    } else {
        // With no time left to show, a configured sale length above 0 blanks the label; at 0 or
        // less the sale text stays, without a countdown.
        timer->SetText(
            RemoteConfig::RemoteConfig::GetValue("beginner_pack_offer_sale_time") > 0 ? std::string() : sale);
    }
}

void BeginnerPackOfferPopup::TryBuy() {
    if (!isAvailable || IsClosing()) return;
    // Accepted only once the store confirmed the purchase; a cancel or a failure leaves the offer open.
    if (StorePurchases::Buy("beginnerpack") == StorePurchases::Result::Success)
        FirebaseAnalytics::SendBeginnerPackOffer(Data::BeginnerPackStatus::Accepted);
}

void BeginnerPackOfferPopup::Decline() {
    if (declined) return;
    declined = true;
    FirebaseAnalytics::SendBeginnerPackOffer(Data::BeginnerPackStatus::Declined);
}

// The base handler is not called, so neither of its events goes out.
void BeginnerPackOfferPopup::OnShadeClickHandler() {
    Decline();
}

void BeginnerPackOfferPopup::Close() {
    Decline();
    SentEventForManuallyClosing();
    Hide();
}
