#pragma once

#include "core/InfoBubble.h"
#include "ui/widgets/UIButtonSetup.h"

// The rewarded-video button: a spinner and a disabled look while no video can be shown.
class UIButtonAdsSetup : public UIButtonSetup {
  public:
    engine::Ref<engine::GameObject> spinner;
    engine::Ref<engine::ui::Button> buttonDisabled;
    engine::Ref<InfoBubble> bubble;
    TAPCAST_FIELDS(UIButtonAdsSetup, UIButtonSetup, spinner, buttonDisabled, bubble)

  protected:
    void OnAwake() override;
    void OnActivate() override;
    void OnDectivate() override;

  private:
    void ShowWaiting(bool waiting);
};
