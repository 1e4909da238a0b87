#pragma once

#include "engine/ReflectComponent.h"

#include "core/BaseController.h"

enum class PopupType : int;

// The daily VIP reward's bookkeeping: once the start-up has offered the day's reward (after the money box
// closes, or at once when no money box is offered), the day counts as served, so the reward comes once a
// VIP play day.
class VipController : public BaseController {
  public:
    static bool isSubscriptionActive();
    void Subscribe() override;
    void UnSubscribe() override;
    void OnMoneyBoxFailedHandler();
    void PopupActiveHandler(PopupType type, bool active);
    // Marks the current VIP play day as served, while VIP is on and the time is trusted.
    static void CheckDailyReward();

    TAPCAST_FIELDS(VipController, BaseController)

  private:
    bool isMoneyBoxShown = false;
};

// Marks the scene that may clear the stored preferences (a developer's switch); it does nothing itself.
class PlayerPrefsCleaner : public engine::Component {
  public:
    TAPCAST_FIELDS(PlayerPrefsCleaner, engine::Component)
};
