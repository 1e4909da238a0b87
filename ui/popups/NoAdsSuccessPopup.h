#pragma once

#include "engine/Ref.h"
#include "ui/popups/BasePopup.h"

// The thanks shown once a no-ads perk has been switched on (both perks use it, each with its own text).
// Its OK button, close cross, backdrop and the back key all close it; nothing else happens here, the perk
// is on and saved before it opens.
class NoAdsSuccessPopup : public BasePopup {
  public:
    engine::Ref<UIButtonSetup> okButton;
    TAPCAST_FIELDS(NoAdsSuccessPopup, BasePopup, okButton)
    TAPCAST_METHODS(NoAdsSuccessPopup, BasePopup, Close)

    void Init() override;
    void OnShadeClickHandler() override;
    // The OK button and the close cross.
    void Close();
};
