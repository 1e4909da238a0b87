#pragma once

#include <string>

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"

// The offer to switch ads off for good. Taking it asks the store for the product; once the store has
// confirmed the purchase and the perk is on, the offer closes. A cancelled or failed purchase leaves it
// open. The close cross and a tap on the backdrop really close it.
class NoAdsOfferPopup : public BasePopup {
  public:
    engine::Ref<UIButtonSetup> buyButton;
    engine::Ref<engine::ui::Text> price;
    std::string key = "noads";
    bool isSubscribed = false;
    TAPCAST_FIELDS(NoAdsOfferPopup, BasePopup, buyButton, price, key)
    TAPCAST_METHODS(NoAdsOfferPopup, BasePopup, TryBuy, Close)

    void Init() override;
    void OnShadeClickHandler() override;
    void OnDestroy() override;

    void RefreshByConnection();
    void TryBuy();
    // The close cross.
    void Close();
};
