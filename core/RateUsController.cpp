/*
 * Waits for a fitting moment to open the rating popup. The customisation's event starts
 * CheckRoutine, which polls its conditions in turn and then opens the popup through UIController.
 * Once it has opened, the save is marked, and that mark keeps later events from starting another
 * check.
 */
#include "core/RateUsController.h"

#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "progression/StartCustomizationController.h"
#include "ui/UIController.h"

namespace {

bool IsRateUsDeactivated() {
    const auto* progress = PlayerData::ProgressWrapper();
    // Without a save the question counts as switched off, so nothing is asked.
    return progress == nullptr || progress->IsRateUsDeactivated();
}

}  // namespace

void RateUsController::Subscribe() {
    StartCustomizationController::OnActivateEvent.Add(this, &RateUsController::OnActivateHandler);
}

void RateUsController::UnSubscribe() {
    StartCustomizationController::OnActivateEvent.Remove(this, &RateUsController::OnActivateHandler);
    // Stops a waiting check from opening the popup after teardown.
    StopRoutine(check_);
}

void RateUsController::OnActivateHandler(bool active) {
    if (active || IsRateUsDeactivated()) return;
    // One check a scene: the customisation may report itself off more than once.
    if (check_.isRunning()) return;
    check_ = StartRoutine(CheckRoutine());
}

bool RateUsController::IsRemindLaterRunning() {
    const char* timer = Data::Constants::TimerRateUsRemindLater;
    // A timer that was never started does not hold the question back. With a limit of 100 s, 40 s
    // elapsed keeps it waiting and 100 s lets it through.
    return MyTimer::HasCustomeTimer(timer) &&
           MyTimer::GetCustomeTimeInSeconds(timer) < Data::Constants::RateUsRemindTime();
}

bool RateUsController::IsSessionTooShort() {
    return MyTimer::GetCustomeTimeInSeconds(Data::Constants::TimerStartSession) <
           Data::Constants::RateUsDelayTime();
}

bool RateUsController::IsStartCustomizationActive() {
    const auto* progress = PlayerData::ProgressWrapper();
    return progress != nullptr && progress->IsSelectCharacterActive();
}

engine::Routine RateUsController::CheckRoutine() {
    co_await engine::WaitForSeconds(kFirstWaitSeconds);
    while (IsRemindLaterRunning()) co_await engine::WaitForSeconds(kPollSeconds);
    while (IsSessionTooShort()) co_await engine::WaitForSeconds(kPollSeconds);
    // The reminder and session waits above are passed once; customisation and popups can come
    // back, so they are polled again after each failed opening.
    for (;;) {
        while (IsStartCustomizationActive()) co_await engine::WaitForSeconds(kPollSeconds);
        while (UIController::isPopupBlocked) co_await engine::WaitForSeconds(kPollSeconds);
        // Switched off in the settings meanwhile: nothing to ask.
        if (IsRateUsDeactivated()) co_return;
        // The question is used up only when it showed; a popup that came first leaves it for later.
        if (UIController::instance != nullptr && UIController::instance->OpenRateUsMainPopup() != nullptr) {
            if (auto* progress = PlayerData::ProgressWrapper()) progress->IsRateUsDeactivated(true);
            co_return;
        }
        co_await engine::WaitForSeconds(kPollSeconds);
    }
}
