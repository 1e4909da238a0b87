// The main screen's openers of the audience popups and the money box's start-up check.
#include <algorithm>
#include <memory>

#include "core/MainController.h"
#include "core/TimeSyncer.h"
#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Debug.h"
#include "ui/UIController.h"
#include "ui/popups/MoneyBoxPopup.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/PopupType.h"
#include "ui/popups/QuestionPopup.h"

namespace {

constexpr const char* kMoneyBoxTimer = "moneybox";
// How long the start-up check waits for the time server before it gives the box up for this start.
constexpr float kTrustedTimeWaitSeconds = 8.0f;

}  // namespace

engine::Component* UIController::OpenRankPopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::CurrentRank));
}

engine::Component* UIController::OpenMoneyBoxPopup(int32_t mode, std::function<void()> onClose) {
    auto* popup = dynamic_cast<MoneyBoxPopup*>(ShowPopup(static_cast<int32_t>(PopupType::MoneyBox)));
    if (popup == nullptr) {
        engine::Debug::LogError("MoneyBoxPopup not found!");
        return nullptr;
    }
    popup->Setup(static_cast<MoneyBoxMode>(std::clamp(mode, 0, 3)), std::move(onClose));
    return popup;
}

engine::Component* UIController::OpenDonatePopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::Donate));
}

engine::Component* UIController::OpenSubscriberPopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::Subscriber));
}

engine::Component* UIController::OpenNewSponsorPopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::NewSponsor));
}

engine::Component* UIController::OpenQuestionPopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::question));
}

engine::Component* UIController::OpenAddMoneyPopup(double money) {
    auto* popup = dynamic_cast<AddMoneyPopup*>(ShowPopup(static_cast<int32_t>(PopupType::question_money)));
    if (popup != nullptr) popup->Setup(money);
    return popup;
}

engine::Component* UIController::OpenConferenceInvitationPopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::ConferenceInvitation));
}

engine::Component* UIController::OpenConferenceScreen() {
    // A conference left by the back key or a scene change must not shorten the next one.
    questionCount = 0;
    engine::Component* popup = ShowPopup(static_cast<int32_t>(PopupType::ConferenceQuestion));
    if (popup == nullptr) return nullptr;
    CanvasConferenceSetActive(true);
    CanvasMainSetActive(false);
    ShowCanWithAnimation();
    return popup;
}

engine::Component* UIController::OpenConferenceRewardPopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::ConferenceReward));
}

engine::Component* UIController::OpenAdOfferPopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::AdOffer));
}

engine::Component* UIController::OpenDailyVipRewardPopup() {
    if (!IsShowDailyReward()) return nullptr;
    return ShowPopup(static_cast<int32_t>(PopupType::DailyVipRewardPopup));
}

bool UIController::IsShowDailyReward() {
    auto* settings = PlayerData::PlayerSettingsWrapper();
    auto* progress = PlayerData::ProgressWrapper();
    return TimeSyncer::IsTimeSyncAndReal() && settings != nullptr && settings->IsSubscriptionActive() &&
           progress != nullptr && progress->SavedVipPlayDay() < progress->GetCurrentVipPlayDay();
}

bool UIController::TryToShowMoneyBox() {
    const int mode = RemoteConfig::RemoteConfig::GetValue("offline_bonus_mode");
    std::function<void()> onClose;
    if (IsShowDailyReward()) {
        // Decided now: the day is counted as served when the money box closes (VipController), just
        // before this opens the reward.
        onClose = [] {
            if (UIController::instance != nullptr)
                (void)UIController::instance->ShowPopup(static_cast<int32_t>(PopupType::DailyVipRewardPopup));
        };
    }
    return OpenMoneyBoxPopup(mode, std::move(onClose)) != nullptr;
}

void UIController::InitMoneyBox() {
    // A location change ends with this scene's start, whatever the money box's settings: a flag left set
    // would stop the away timer and the connection watch for the rest of the process.
    const bool sceneChanged = MainController::isSceneChanging;
    MainController::isSceneChanging = false;
    if (RemoteConfig::RemoteConfig::GetValue("offline_bonus_mode") <= 0) {
        engine::Debug::Log("MoneyBox is not Available: moneyBoxMode = 0");
        return;
    }
    if (sceneChanged) {
        engine::Debug::Log("MoneyBox is not Available: Scene changing");
        return;
    }
    auto* progress = PlayerData::ProgressWrapper();
    if (progress == nullptr || progress->IsSelectCharacterActive()) return;
    if (!MyTimer::HasCustomeTimer(kMoneyBoxTimer)) {
        OnMoneyBoxFailedEvent.Invoke();
        engine::Debug::Log("MoneyBox is not Available: is first launch");
        return;
    }
    // The age is read now, before the first tick of this scene restarts the timer.
    const int64_t away = MyTimer::GetCustomeTimeInSeconds(kMoneyBoxTimer);
    if (away < Data::Constants::moneyBoxTimeMin()) {
        if (IsShowDailyReward()) (void)OpenDailyVipRewardPopup();
        OnMoneyBoxFailedEvent.Invoke();
        return;
    }
    StartRoutine(MoneyBoxOnTrustedTime(away));
}

engine::Routine UIController::MoneyBoxOnTrustedTime(int64_t away) {
    // The away time is read on the device clock; it pays only once the time server agrees with that
    // clock, so moving the clock forward earns nothing.
    float waited = 0.0f;
    while (!TimeSyncer::IsTimeSyncAndReal() && waited < kTrustedTimeWaitSeconds) {
        co_await engine::WaitForSecondsRealtime(0.25f);
        waited += 0.25f;
    }
    if (!TimeSyncer::IsTimeSyncAndReal()) {
        engine::Debug::Log("MoneyBox is not Available: the time is not trusted");
        OnMoneyBoxFailedEvent.Invoke();
        co_return;
    }
    // A popup that came first (a level up) is waited out rather than refused.
    while (IsCountedPopupOpen()) co_await engine::WaitForSecondsRealtime(0.25f);
    MoneyBoxPopup::awaySeconds = away;
    if (!TryToShowMoneyBox()) {
        // No money box after all: the day's VIP reward comes at once, before its day is counted as served.
        if (IsShowDailyReward()) (void)OpenDailyVipRewardPopup();
        OnMoneyBoxFailedEvent.Invoke();
    }
}
