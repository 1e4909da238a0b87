#pragma once

#include <vector>

#include "core/playanim.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/NoAdsButton.h"

// The slot machine's premium spin, offered when the day's free spin is used. Its product buttons take the
// spin from the store; the spin itself turns once the store's grant has closed this popup. While the store
// answers a press, the close cross is away for a few seconds of real time, so a hurried tap cannot drop the
// offer mid-purchase.
class PremiumSpinPopup : public BasePopup {
  public:
    std::vector<engine::Ref<NoAdsButton>> iapButtons;
    engine::Ref<UIButtonSetup> closeButton;
    float showCloseButtonTimeSec = 5.0f;
    engine::Ref<engine::ui::Text> premiumLabel;
    engine::Ref<engine::ui::Text> defaultLabel;
    TAPCAST_FIELDS(PremiumSpinPopup, BasePopup, iapButtons, closeButton, showCloseButtonTimeSec, premiumLabel,
                   defaultLabel)
    TAPCAST_METHODS(PremiumSpinPopup, BasePopup, OnBuyButtonClick, Close)

    void Init() override;
    void SetArguments(const PopupArgs& args) override;
    void OnDefaultHide() override;
    void OnShadeClickHandler() override;

    // Whether the premium spin may still win a new clothing item.
    void Setup(bool hasNewVisual);
    void OnBuyButtonClick();
    // The close cross: the slot machine lets the offer go (only while its reels are free).
    void Close();
    bool IsCloseButtonShown() const;

  private:
    engine::Routine ShowCloseButtonLater();
    std::vector<playanim*> animations;
    bool animationsFound = false;
    engine::RoutineHandle closeButtonRoutine_;
};
