// The main screen's connection and clock notices at scene start, and the buttons that need both while
// the scene runs.
#include "core/InternetConnection.h"
#include "core/Metronome.h"
#include "core/TimeSyncer.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/older/DataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/config/RemoteConfig.h"
#include "engine/Debug.h"
#include "engine/WebRequest.h"
#include "ui/UIController.h"
#include "ui/popups/PopupType.h"
#include "ui/popups/SystemPopups.h"

namespace {

// How long the check waits for the time server's first answer of this scene before it lets the clock be.
constexpr float kTimeAnswerWaitSeconds = 8.0f;
constexpr float kTimeAnswerPollSeconds = 0.25f;

}  // namespace

engine::Component* UIController::OpenIncorrectDatePopup() {
    return ShowPopup(static_cast<int32_t>(PopupType::NotValidDatePopup));
}

void UIController::OpenDiscordPopup() {
    (void)DiscordInvitePopup::OpenInvite();
}

void UIController::CheckInternetConnectionAndTimeOnStart() {
    using engine::Reachability;
    // The scene starts with the buttons the connection allows, rather than showing them until the first
    // tick takes them away.
    RefreshByInternetConnection();
    if (Reachability::internetReachability() != Reachability::NetworkReachability::NotReachable) {
        StartRoutine(IncorrectDateCheckRoutine());
        return;
    }
    // With the forced watch on, its blocking notice speaks for the connection instead.
    if (RemoteConfig::RemoteConfig::GetValue(Keys::remKey_ForcedNoInternet) != 0) return;
    if (OpenNoInternetPopup() == nullptr)
        engine::Debug::Log("UIController: the no-connection notice was refused");
}

engine::Routine UIController::IncorrectDateCheckRoutine() {
    // The time server's verdict may still be on the wire when the scene starts; it is waited for in real
    // time, so a paused game or an ad does not stretch the wait.
    float waited = 0.0f;
    while (!TimeSyncer::HasInternetConnection && waited < kTimeAnswerWaitSeconds) {
        co_await engine::WaitForSecondsRealtime(kTimeAnswerPollSeconds);
        waited += kTimeAnswerPollSeconds;
    }
    // No answer: nothing is known about the clock, and telling the player it is wrong would be a guess.
    if (!TimeSyncer::HasInternetConnection || TimeSyncer::IsTimeSyncAndReal()) co_return;
    if (OpenIncorrectDatePopup() == nullptr)
        engine::Debug::Log("UIController: the wrong-date notice was refused");
}

void UIController::SubscribeStartup() {
    Metronome::CustomTactPassedEvent.Add(this, &UIController::RefreshByInternetConnection);
}

void UIController::UnSubscribeStartup() {
    Metronome::CustomTactPassedEvent.Remove(this, &UIController::RefreshByInternetConnection);
}

void UIController::RefreshByInternetConnection() {
    const auto setActive = [](engine::GameObject* button, bool active) {
        if (button != nullptr && button->activeSelf() != active) button->SetActive(active);
    };
    // The clock's verdict first: it is a flag, while the connection asks the system for its interfaces.
    if (TimeSyncer::IsTimeSyncAndReal() && InternetConnection::IsConnectedNow()) {
        setActive(slotMachineButton.get(), IsSlotMachineButtonEnabled());
        return;
    }
    setActive(currentNoAdsButton(), false);
    setActive(slotMachineButton.get(), false);
}

bool UIController::IsSlotMachineButtonEnabled() const {
    if (!useSlotMachine) return false;
    if (Data::DataWrapper::Instance().GetRetentionDay() > 0) return true;
    // The first day: the machine waits until the player has met the clothes, or a whole day has passed.
    const auto* progress = PlayerData::ProgressWrapper();
    const bool afterNewVisual = progress != nullptr && progress->IsAnyNewVisualOpened();
    const char* timer = afterNewVisual ? Keys::TimerSinceNewVisualOpened : Keys::TimerSinceFirstSessionStart;
    if (!MyTimer::HasCustomeTimer(timer)) return false;
    const int limit =
        afterNewVisual ? kSlotMachineAfterNewVisualSeconds : kSlotMachineAfterFirstSessionSeconds;
    return MyTimer::GetCustomeTimeInSeconds(timer) > limit;
}
