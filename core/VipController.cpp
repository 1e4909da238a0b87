/*
 * Marks the VIP play day as served when the money box is out of the way. Two events lead to
 * CheckDailyReward: the money box failing, and a shown money box popup closing, which
 * PopupActiveHandler recognises by isMoneyBoxShown.
 */
#include "core/VipController.h"

#include "core/TimeSyncer.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "ui/UIController.h"
#include "ui/popups/BasePopup.h"

bool VipController::isSubscriptionActive() {
    const auto* settings = PlayerData::PlayerSettingsWrapper();
    // Null settings count as no subscription.
    return settings != nullptr && settings->IsSubscriptionActive();
}

void VipController::Subscribe() {
    UIController::OnMoneyBoxFailedEvent.Add(this, &VipController::OnMoneyBoxFailedHandler);
    BasePopup::PopupActive.Add(this, &VipController::PopupActiveHandler);
}

void VipController::UnSubscribe() {
    UIController::OnMoneyBoxFailedEvent.Remove(this, &VipController::OnMoneyBoxFailedHandler);
    BasePopup::PopupActive.Remove(this, &VipController::PopupActiveHandler);
}

void VipController::OnMoneyBoxFailedHandler() {
    engine::Debug::Log("===> MoneyBoxFailedHandler");
    CheckDailyReward();
}

void VipController::PopupActiveHandler(PopupType type, bool active) {
    if (type != PopupType::MoneyBox) return;
    // Only a money box that was on screen closes: the popup layer putting its popups away at the scene's
    // start is no close.
    if (active) {
        isMoneyBoxShown = true;
        return;
    }
    if (!isMoneyBoxShown) return;
    // Cleared before the check, so a repeated close report does nothing until the box is shown
    // again.
    isMoneyBoxShown = false;
    CheckDailyReward();
}

void VipController::CheckDailyReward() {
    if (!isSubscriptionActive() || !TimeSyncer::IsTimeSyncAndReal()) return;
    auto* progress = PlayerData::ProgressWrapper();
    if (progress == nullptr) return;
    const int day = progress->GetCurrentVipPlayDay();
    // The saved day can only rise here: saved 5 with current 4 stays 5, and a second call on one
    // day writes nothing.
    if (progress->SavedVipPlayDay() < day) progress->SavedVipPlayDay(day);
}
