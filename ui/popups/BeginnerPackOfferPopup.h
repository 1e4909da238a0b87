#pragma once

#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"

// The beginner pack offered outside the store, with the sale's countdown. A backdrop tap declines once per
// showing and leaves the popup open without claiming it closed; the close cross and Escape really close it.
class BeginnerPackOfferPopup : public BasePopup {
  public:
    engine::Ref<UIButtonSetup> buyButton;
    engine::Ref<engine::ui::Text> timer;
    bool isAvailable = false;
    bool isSubscribed = false;
    bool declined = false;
    TAPCAST_FIELDS(BeginnerPackOfferPopup, BasePopup, buyButton, timer)
    TAPCAST_METHODS(BeginnerPackOfferPopup, BasePopup, TryBuy, Decline, Close)

    void Init() override;
    void OnShadeClickHandler() override;
    void OnDestroy() override;

    void RefreshByConnection();
    void RefreshTimer();
    void TryBuy();
    // Reports the refusal, once per showing.
    void Decline();
    // The close cross: declines and closes.
    void Close();
};
