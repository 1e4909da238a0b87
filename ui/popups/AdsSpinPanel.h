#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"
#include "progression/slots/AdsSpinRules.h"
#include "ui/widgets/UIButtonSetup.h"

// The slot machine screen's offer of one spin token for a rewarded video (the spin mode with tokens and
// ads). While the wait after a rewarded spin runs it shows the time left on a greyed button; once the
// period's spins are all taken it hides until the period ends.
class AdsSpinPanel : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> timer;
    engine::Ref<engine::GameObject> adsIcon;
    engine::Ref<UIButtonSetup> button;
    TAPCAST_FIELDS(AdsSpinPanel, engine::Component, timer, adsIcon, button)
    TAPCAST_METHODS(AdsSpinPanel, engine::Component, OnClick)

    double rewardInterval = 28800;
    int dailyCap = 3;
    bool isMetronomeSubscribed = false;

    // Takes the remote interval and cap, follows the one-second tick and refreshes.
    void Activate();
    // Stops following the tick.
    void Deactivate();
    void Show();
    void Hide();
    void Refresh();
    // The video button (also reached through the slot machine's rewarded-spin request): asks the ad policy
    // for a video; the token comes only when it was watched to the end.
    void OnClick();
    void OnRewardSuccess();
    [[nodiscard]] bool IsBlockedByInterval() const { return Rules().IsBlockedByInterval(); }
    [[nodiscard]] bool IsBlockedByDailyCap() const { return Rules().IsBlockedByDailyCap(); }
    [[nodiscard]] static bool isAdsReady();

    void OnDestroy() override;

  private:
    [[nodiscard]] AdsSpinRules Rules() const;
    void OnSpinForAdsRequestHandler() { OnClick(); }
};
