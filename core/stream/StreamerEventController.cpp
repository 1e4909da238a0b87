/*
 * Runs the guest-streamer event on two timed spans, one for the running event and one for the wait
 * after it. Metronome steps drive it: each step checks the spans through CheckTimers, which shows
 * or hides the timer panel, zooms the window and starts or stops the offer cycle. Starts go
 * through Start, which refuses or opens both spans; the end is found by isEventActive, which
 * closes the event as a side effect of being asked. The shown flags, not the scene objects, are
 * the state that guards repeated calls, and they change before a tween has finished. Changed tells
 * views to redraw.
 */
#include "core/stream/StreamerEventController.h"

#include "core/CustomeSoundController.h"

#include <algorithm>
#include <cstdio>

#include "core/Metronome.h"
#include "core/chat/CommentRateController.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "data/config/RemoteConfig.h"
#include "engine/Tween.h"
#include "progression/StartCustomizationController.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"
#include "ui/popups/StreamPopups.h"

using Data::Constants;

namespace {

// A missing table row reads 0; the offer cycle then still waits a little between its steps.
float AtLeastOne(float seconds) {
    // A row of 0 gives 1 and a row of 45 stays 45. Without the floor the endless offer loop would
    // open and close the window with next to no pause.
    return std::max(seconds, 1.0f);
}

constexpr float kWindowSeconds = 0.25f;
constexpr float kPanelSeconds = 0.5f;
// Half of a blink: lit for 0.5 s, dark for 0.5 s, so a full blink takes one second.
constexpr float kRecBlinkSeconds = 0.5f;

// Needed on both edges of the event, after the in-progress span has been started or stopped,
// because the income multiplier tests that timer.
void RecalculateIncome() {
    if (auto* resources = PlayerData::ResourcesWrapper()) resources->Economics().RecalculateIncome();
}

}  // namespace

// ---- state ----

bool StreamerEventController::isBlocked() const {
    // Without a UIController nothing counts as covering the window, so it may be shown.
    const UIController* ui = UIController::instance;
    return ui != nullptr && (ui->IsDressingRoomActive() || ui->IsStartCustomizationActive() ||
                             ui->isConferenceOpened() || ui->IsRateGameActive());
}

// Not a plain read: the first call after the span has run out ends the event, with its analytics,
// income change and finish notice. The length comes from the saved progress, so a missing progress
// wrapper reads as 0 and ends the event too.
bool StreamerEventController::isEventActive() {
    if (!inProgress.Exists()) return false;
    auto* progress = PlayerData::ProgressWrapper();
    const float length = progress != nullptr ? progress->CurrentStreamTime() : 0.0f;
    if (static_cast<float>(inProgress.ElapsedSeconds()) < length) return true;
    StopProgressTimer();
    return false;
}

int StreamerEventController::EventTimeLeft() {
    if (!inProgress.Exists()) return 0;
    auto* progress = PlayerData::ProgressWrapper();
    const float length = progress != nullptr ? progress->CurrentStreamTime() : 0.0f;
    // The length is cut to whole seconds, so this can reach 0 slightly before isEventActive ends
    // the event: with a length of 90.5 and 90 s elapsed it gives 0, while 90 < 90.5 still counts
    // as active.
    return std::max(static_cast<int>(length) - inProgress.ElapsedSeconds(), 0);
}

int StreamerEventController::WaitingTimeLeft() {
    auto* settings = PlayerData::PlayerSettingsWrapper();
    // The perk hides the wait without stopping its span, so WaitingSpanLeft can still be above 0
    // here.
    if (settings != nullptr && settings->IsFreeReward()) return 0;
    return WaitingSpanLeft();
}

int StreamerEventController::WaitingSpanLeft() {
    if (!waiting.Exists()) return 0;
    // With a waiting time of 300, 120 s elapsed leaves 180, and 310 s elapsed is clamped to 0.
    return std::max(static_cast<int>(Constants::eventWaitingTime()) - waiting.ElapsedSeconds(), 0);
}

// A running event wins over the wait, whose span is already open while the event runs. Asking may
// end an expired event, as isEventActive does.
StreamerEventController::EventState StreamerEventController::State() {
    if (isEventActive()) return EventState::Running;
    return WaitingTimeLeft() > 0 ? EventState::Waiting : EventState::Idle;
}

// ---- life cycle ----

void StreamerEventController::Init() {
    // A disabled controller never becomes the instance and, through the same test in Subscribe,
    // hooks no events.
    if (!isEnable) return;
    BaseController::Init();
    instance = this;
    HideTimerPanel(true);
    HideStreamWindow(true);
    ZoomOutStreamWindow(true);
    auto* progress = PlayerData::ProgressWrapper();
    if (progress != nullptr && progress->IsSelectCharacterActive()) {
        // Nothing is offered before the streamer is chosen.
        useStartCustomizationEnable = true;
        // Two ways lead out of this state: this notice, or TimeStepHandler finding that the
        // selection is over. Both end in ContinueInit.
        StartCustomizationController::OnActivateEvent.Add(
            this, &StreamerEventController::OnStartCustomizationHandler);
        customizationHooked = true;
        return;
    }
    ContinueInit();
}

void StreamerEventController::OnStartCustomizationHandler(bool active) {
    // The flag is tested as well, so a later close of the customisation does not run the start-up
    // a second time.
    if (active || !useStartCustomizationEnable) return;
    ContinueInit();
}

void StreamerEventController::ContinueInit() {
    // Cleared before anything else, so that whichever of the two ways comes second finds nothing
    // left to do.
    useStartCustomizationEnable = false;
    if (customizationHooked) {
        StartCustomizationController::OnActivateEvent.Remove(
            this, &StreamerEventController::OnStartCustomizationHandler);
        customizationHooked = false;
    }
    FirstStartIdleButtonRoutine();
    // Picks up an event still running from an earlier session: its panel and window come back here
    // without waiting for the next time step.
    CheckTimers();
}

void StreamerEventController::FirstStartIdleButtonRoutine() {
    // The test also closes an event whose span ran out while the game was closed, so the offers
    // can start at once.
    if (!isEventActive()) StartIdleButtonRoutine();
}

void StreamerEventController::Subscribe() {
    // The flag keeps a second call from adding the handlers twice, which would make each time step
    // count double and the colon blink wrongly.
    if (!isEnable || hooked) return;
    Metronome::HalfTactPassedEvent.Add(this, &StreamerEventController::TimeStepHandler);
    CommentRateController::OnActivateEvent.Add(this, &StreamerEventController::OnRateGameActivateHandler);
    UIController::OnDressingRoomActiveEvent.Add(this, &StreamerEventController::OnDressRoomActivateHandler);
    UIController::OnConferenceEvent.Add(this, &StreamerEventController::OnConferenceHandler);
    if (EventPopup* popup = eventPopup.get())
        popup->OnStartStreamClickEvent.Add(this, &StreamerEventController::OnStartStreamClickHandler);
    hooked = true;
}

void StreamerEventController::UnSubscribe() {
    if (!hooked) return;
    Metronome::HalfTactPassedEvent.Remove(this, &StreamerEventController::TimeStepHandler);
    CommentRateController::OnActivateEvent.Remove(this, &StreamerEventController::OnRateGameActivateHandler);
    UIController::OnDressingRoomActiveEvent.Remove(this,
                                                   &StreamerEventController::OnDressRoomActivateHandler);
    UIController::OnConferenceEvent.Remove(this, &StreamerEventController::OnConferenceHandler);
    if (EventPopup* popup = eventPopup.get())
        popup->OnStartStreamClickEvent.Remove(this, &StreamerEventController::OnStartStreamClickHandler);
    // Still hooked only if the controller goes away before the streamer was chosen; otherwise
    // ContinueInit has removed it.
    if (customizationHooked)
        StartCustomizationController::OnActivateEvent.Remove(
            this, &StreamerEventController::OnStartCustomizationHandler);
    customizationHooked = false;
    hooked = false;
}

void StreamerEventController::OnDestroyCustom() {
    StopSound();
    StopIdleButtonRoutine();
    if (streamWindow) engine::Tweens::Kill(streamWindow.get());
    if (timerPanel) engine::Tweens::Kill(timerPanel.get());
    // Another controller may have taken the slot in its own Init, so only our own entry is
    // cleared.
    if (instance == this) instance = nullptr;
}

// ---- starts ----

StreamerEventController::StartResult StreamerEventController::Start(Data::StreamEventStartType type,
                                                                    bool skipWaiting) {
    // Asked first, because it also closes an expired event, which must not block a new start.
    if (isEventActive()) return StartResult::AlreadyRunning;
    if (!skipWaiting && WaitingTimeLeft() > 0) return StartResult::WaitingPeriod;
    // Drops what is left of the old wait; OnStreamStartHandler opens a new one for this event.
    if (skipWaiting) waiting.Stop();
    StreamEventStartType = type;
    // Marks the event as started in this run, which lets StopProgressTimer report its end with the
    // type stored above.
    isEventActiveNow = true;
    FirebaseAnalytics::SendStreamEvent(Data::StreamEventState::Start, type);
    OnStreamStartHandler();
    return StartResult::Started;
}

StreamerEventController::StartResult StreamerEventController::TryStartFree() {
    return Start(Data::StreamEventStartType::Free, false);
}

StreamerEventController::StartResult StreamerEventController::StartForVideo() {
    return Start(Data::StreamEventStartType::RV, true);
}

StreamerEventController::StartResult StreamerEventController::TryStartForHardCurrency() {
    // Checked before the charge. Start repeats the test, but with the waiting period skipped it is
    // the one refusal left there, so passing it here keeps the player from paying for a refused
    // start.
    if (isEventActive()) return StartResult::AlreadyRunning;
    auto* resources = PlayerData::ResourcesWrapper();
    // A negative configured price is treated as 0, so the charge can't turn into a gift.
    const int price = std::max(RemoteConfig::RemoteConfig::GetValue("joint_stream_price"), 0);
    if (resources == nullptr || !resources->IsEnoughCurrency(Data::CurrencyType::Hard, price))
        return StartResult::NotEnoughCurrency;
    (void)resources->RemoveCurrency(Data::CurrencyType::Hard, price);
    // Started before the save, so the charge and the new event are written together.
    const StartResult result = Start(Data::StreamEventStartType::Bitz, true);
    (void)PlayerData::Save();
    return result;
}

void StreamerEventController::OnStartStreamClickHandler() {
    // Read as the request here and written again by Start as the type of the running event. Values
    // other than RV and Bitz, None included, take the free way and obey the waiting period.
    switch (StreamEventStartType) {
        case Data::StreamEventStartType::RV:
            (void)StartForVideo();
            break;
        case Data::StreamEventStartType::Bitz:
            (void)TryStartForHardCurrency();
            break;
        default:
            (void)TryStartFree();
            break;
    }
}

void StreamerEventController::RefreshPopup() {
    EventPopup* popup = eventPopup.get();
    // A popup that is already closing is left alone.
    if (popup != nullptr && popup->gameObject()->activeInHierarchy() && !popup->IsClosing()) popup->Refresh();
}

void StreamerEventController::OnStreamStartHandler() {
    const float length = Constants::eventInProgressTime();
    inProgress.Start();
    // The length must be stored before the notices below: a listener that calls isEventActive
    // would otherwise compare against the old value, 0 after a finished event, and end the new
    // event at once.
    if (auto* progress = PlayerData::ProgressWrapper()) progress->CurrentStreamTime(length);
    waiting.Start(length);
    RecalculateIncome();
    OnStartEvent.Invoke();
    Changed();
}

// ---- the timers ----

bool StreamerEventController::CheckInProgress() {
    if (!inProgress.Exists()) {
        HideTimerPanel(false);
        // An event ended by another reading of its span (a view, the popup) still needs its window put
        // back and the offers started again.
        if (secondStreamerActive) {
            // ZoomOutStreamWindow clears secondStreamerActive straight away, so the next time step
            // takes the plain path below and does not restart this zoom.
            ZoomOutStreamWindow(false, [this] {
                HideStreamWindow(false);
                StartIdleButtonRoutine();
            });
            return false;
        }
        StartIdleButtonRoutine();
        return false;
    }
    if (isEventActive()) {
        UpdateTimerPanel();
        // Shown without a tween: an event may begin while the offer is off screen, and a window
        // already shown is left as it is. The full size is then set by the zoom.
        ShowStreamWindow(true);
        ZoomInStreamWindow(false);
        // No offers while the guest is on. The cycle is stopped after the window is shown, and
        // stopping it does not hide the window.
        StopIdleButtonRoutine();
        return true;
    }
    // isEventActive has ended the event.
    HideTimerPanel(false);
    // Zoom first, hide second: the window shrinks to the offer's size before it goes away, and the
    // offer cycle restarts from its wait.
    ZoomOutStreamWindow(false, [this] {
        HideStreamWindow(false);
        StartIdleButtonRoutine();
    });
    return false;
}

bool StreamerEventController::CheckInWaiting() {
    auto* settings = PlayerData::PlayerSettingsWrapper();
    // With the perk the span is left untouched, neither counted nor stopped.
    if ((settings != nullptr && settings->IsFreeReward()) || !waiting.Exists()) return false;
    if (static_cast<float>(waiting.ElapsedSeconds()) >= Constants::eventWaitingTime()) {
        waiting.Stop();
        return false;
    }
    return true;
}

void StreamerEventController::CheckTimers() {
    // Both checks run on each call, since each one also closes its own expired span.
    const bool running = CheckInProgress();
    const bool inWaiting = CheckInWaiting();
    if (!running && !inWaiting) HideTimerPanel(false);
}

void StreamerEventController::TimeStepHandler() {
    if (useStartCustomizationEnable) {
        auto* progress = PlayerData::ProgressWrapper();
        if (progress == nullptr || progress->IsSelectCharacterActive()) return;
        ContinueInit();
    }
    // Under the dressing room the screen is left alone and the colon does not blink; the spans go
    // on being measured and are caught up with on the first step after it closes.
    if (UIController* ui = UIController::instance; ui != nullptr && ui->IsDressingRoomActive()) return;
    CheckTimers();
    RefreshPopup();
}

void StreamerEventController::StopProgressTimer() {
    // An event that ended while the game was closed is not reported: its start belonged to another run.
    if (isEventActiveNow)
        FirebaseAnalytics::SendStreamEvent(Data::StreamEventState::End, StreamEventStartType);
    // Cleared so that one event sends one end report.
    isEventActiveNow = false;
    // Stopped before the income is recalculated and before listeners are told. A listener that
    // asks isEventActive then gets false instead of entering this method again.
    inProgress.Stop();
    RecalculateIncome();
    if (auto* progress = PlayerData::ProgressWrapper()) {
        progress->ClearBonusTimeCoef();
        progress->CurrentStreamTime(0.0f);
    }
    OnFinishedEvent.Invoke();
    Changed();
}

// ---- panel and window ----

void StreamerEventController::ShowTimerPanel(bool force) {
    const UIController* ui = UIController::instance;
    // The conference test also keeps PlaySound below from being reached, so the time steps of a
    // running event don't bring the sound back during a conference.
    if ((ui != nullptr && ui->isConferenceOpened()) || timerPanelShown) return;
    timerPanelShown = true;
    if (timerPanel) {
        engine::Tweens::Kill(timerPanel.get());
        timerPanel->gameObject()->SetActive(true);
        if (force) {
            timerPanel->SetLocalScale({1.0f, 1.0f, 1.0f});
        } else {
            timerPanel->SetLocalScale(panelStartScale);
            engine::Tweens::ScaleX(*timerPanel, 1.0f, kPanelSeconds).SetEase(engine::Ease::OutBack);
        }
    }
    PlaySound();
    OnStreamEventChangedEvent.Invoke(true);
    Changed();
}

void StreamerEventController::HideTimerPanel(bool force) {
    const UIController* ui = UIController::instance;
    const bool covered = ui != nullptr && (ui->isConferenceOpened() || ui->IsDressingRoomActive());
    // Under a covering screen the hiding goes through even when the panel is already hidden, so
    // the sound stops and the false notice is sent.
    if (!covered && !timerPanelShown) return;
    timerPanelShown = false;
    if (timerPanel) {
        engine::Tweens::Kill(timerPanel.get());
        if (force || !timerPanel->gameObject()->activeInHierarchy()) {
            timerPanel->gameObject()->SetActive(false);
        } else {
            engine::Tweens::ScaleX(*timerPanel, 0.0f, kPanelSeconds)
                .SetEase(engine::Ease::InBack)
                .OnComplete([self = engine::Ref<StreamerEventController>(this)] {
                    // The flag is tested again at the end of the tween: if the panel was shown in
                    // the meantime, it must not be switched off.
                    if (self && self->timerPanel && !self->timerPanelShown)
                        self->timerPanel->gameObject()->SetActive(false);
                });
        }
    }
    StopSound();
    OnStreamEventChangedEvent.Invoke(false);
    Changed();
}

void StreamerEventController::UpdateTimerPanel() {
    ShowTimerPanel(false);
    UpdateTimer(EventTimeLeft());
}

void StreamerEventController::UpdateTimer(int timeLeft) {
    if (!timerPanelShown) return;
    timeText = GetStringTime(timeLeft, isTwoDots ? ":" : " ");
    if (timeLabel) timeLabel->SetText(timeText);
    // Each update swaps colon and blank, so the divider blinks at the rate of the time steps:
    // "02:05", then "02 05".
    isTwoDots = !isTwoDots;
    Changed();
}

std::string StreamerEventController::GetStringTime(int seconds, const char* divider) {
    const int s = std::max(seconds, 0);
    char text[32];
    // Minutes wrap at 60 and hours are dropped: 125 gives 02:05, and 3725 gives 62 % 60 = 2, so
    // 02:05 as well.
    std::snprintf(text, sizeof text, "%02d%s%02d", (s / 60) % 60, divider, s % 60);
    return text;
}

void StreamerEventController::ShowStreamWindow(bool force) {
    if (isBlocked() || windowShown) return;
    windowShown = true;
    // Full size for a running event, the smaller zoomOutCoef for an offer.
    windowScale = inProgress.Exists() ? 1.0f : zoomOutCoef;
    if (secondStreamerGroup) secondStreamerGroup->SetActive(true);
    if (streamWindow) {
        engine::Tweens::Kill(streamWindow.get());
        streamWindow->gameObject()->SetActive(true);
        if (force) {
            streamWindow->SetLocalScale({windowScale, windowScale, 1.0f});
        } else {
            streamWindow->SetLocalScale({0.0f, 0.0f, 1.0f});
            engine::Tweens::Scale(*streamWindow, {windowScale, windowScale, 1.0f}, kWindowSeconds)
                .SetEase(engine::Ease::OutBack);
        }
    }
    Changed();
}

void StreamerEventController::HideStreamWindow(bool force) {
    if (!windowShown) return;
    // Drops at once, while the object stays active until the tween ends; a ShowStreamWindow in
    // between is therefore accepted and takes over.
    windowShown = false;
    windowScale = 0.0f;
    if (streamWindow) {
        engine::Tweens::Kill(streamWindow.get());
        if (force || !streamWindow->gameObject()->activeInHierarchy()) {
            streamWindow->gameObject()->SetActive(false);
            if (secondStreamerGroup) secondStreamerGroup->SetActive(false);
        } else {
            engine::Tweens::Scale(*streamWindow, {0.0f, 0.0f, 1.0f}, kWindowSeconds)
                .SetEase(engine::Ease::InBack)
                .OnComplete([self = engine::Ref<StreamerEventController>(this)] {
                    if (!self || self->windowShown) return;
                    if (self->streamWindow) self->streamWindow->gameObject()->SetActive(false);
                    if (self->secondStreamerGroup) self->secondStreamerGroup->SetActive(false);
                });
        }
    } else if (secondStreamerGroup) {
        secondStreamerGroup->SetActive(false);
    }
    Changed();
}

void StreamerEventController::ZoomInStreamWindow(bool force) {
    // A hidden window keeps its scale, but the second streamer is still activated below, which
    // later tells CheckInProgress that there is something to put back.
    if (windowShown) {
        windowScale = 1.0f;
        if (streamWindow) {
            engine::Tweens::Kill(streamWindow.get());
            if (force) {
                streamWindow->SetLocalScale({1.0f, 1.0f, 1.0f});
            } else if (streamWindow->localScale().x != 1.0f) {
                engine::Tweens::Scale(*streamWindow, {1.0f, 1.0f, 1.0f}, kWindowSeconds)
                    .SetEase(engine::Ease::OutBack);
            }
        }
    }
    ActivateStreamerCharacter(true);
    Changed();
}

void StreamerEventController::ZoomOutStreamWindow(bool force, std::function<void()> onFinish) {
    // The target scale is recorded at the start of the tween, so a view reads the final size and
    // not the current one.
    if (windowShown) windowScale = zoomOutCoef;
    ActivateStreamerCharacter(false);
    StartRecRoutine();
    // A tween needs a shown and active window. In other cases the callback runs inside this call,
    // so callers can't count on it coming later.
    const bool animate =
        !force && windowShown && streamWindow && streamWindow->gameObject()->activeInHierarchy();
    if (streamWindow) engine::Tweens::Kill(streamWindow.get());
    if (!animate) {
        if (streamWindow && windowShown) streamWindow->SetLocalScale({zoomOutCoef, zoomOutCoef, 1.0f});
        Changed();
        if (onFinish) onFinish();
        return;
    }
    engine::Tweens::Scale(*streamWindow, {zoomOutCoef, zoomOutCoef, 1.0f}, kWindowSeconds)
        .SetEase(engine::Ease::InBack)
        .OnComplete([self = engine::Ref<StreamerEventController>(this), onFinish = std::move(onFinish)] {
            // Skipped once the controller is gone, because the callbacks passed here use its this
            // pointer.
            if (self && onFinish) onFinish();
        });
    Changed();
}

void StreamerEventController::ActivateStreamerCharacter(bool active) {
    secondStreamerActive = active;
    // The parameter is looked up first, so an animator without it is left alone.
    if (animatorSecond && animatorSecond->HasParameter("active"))
        animatorSecond->SetFloat("active", active ? 1.0f : 0.0f);
}

bool StreamerEventController::IsRunningNow() {
    // Unlike isEventActive this never ends the event, so the blinking routine can ask it without
    // raising the finish notice.
    return inProgress.Exists() && EventTimeLeft() > 0;
}

void StreamerEventController::ApplyRecIcon() {
    if (recIcon) recIcon->SetEnabled(recIconOn);
}

void StreamerEventController::StartRecRoutine() {
    if (recIconRoutine.isRunning()) return;
    // Lit from the start, so the icon stays on if the object is inactive and no routine can run.
    recIconOn = true;
    ApplyRecIcon();
    if (gameObject() == nullptr || !gameObject()->activeInHierarchy()) return;
    recIconRoutine = StartRoutine(RecIconChanger());
}

engine::Routine StreamerEventController::RecIconChanger() {
    while (true) {
        co_await engine::WaitForSeconds(kRecBlinkSeconds);
        if (IsRunningNow()) {
            // Forced on before leaving, since the blink may have stopped in its dark half. The
            // next zoom out starts the routine again.
            recIconOn = true;
            ApplyRecIcon();
            Changed();
            co_return;
        }
        recIconOn = !recIconOn;
        ApplyRecIcon();
        Changed();
    }
}

void StreamerEventController::StartIdleButtonRoutine() {
    // A running cycle is kept, which lets CheckInProgress call this on each idle step without
    // resetting the wait.
    if (idleButtonRoutine.isRunning() || gameObject() == nullptr || !gameObject()->activeInHierarchy())
        return;
    idleButtonRoutine = StartRoutine(IdleButtonRoutine());
}

void StreamerEventController::StopIdleButtonRoutine() {
    if (idleButtonRoutine.isRunning()) StopRoutine(idleButtonRoutine);
    idleButtonRoutine = {};
    isButtonOnScreen = false;
}

engine::Routine StreamerEventController::IdleButtonRoutine() {
    while (true) {
        // The first period applies once per controller. The flag outlives a stopped cycle, so
        // offers after an event wait for the regular show period.
        co_await engine::WaitForSeconds(AtLeastOne(isFirstLaunchUsed
                                                       ? Constants::StreamEventBoosterShowPeriod()
                                                       : Constants::StreamEventBoosterFirstPeriod()));
        isFirstLaunchUsed = true;
        ShowStreamWindow(false);
        // Set even when ShowStreamWindow was refused by a covering screen; closing the rate game
        // or dressing room can then still bring up the offer for the rest of its time.
        isButtonOnScreen = true;
        Changed();
        co_await engine::WaitForSeconds(AtLeastOne(Constants::StreamEventBoosterActivePeriod()));
        HideStreamWindow(false);
        isButtonOnScreen = false;
        Changed();
    }
}

// ---- other screens ----

void StreamerEventController::OnRateGameActivateHandler(bool active) {
    if (active) {
        // isButtonOnScreen is left set, which is how the closing branch knows that an offer was
        // open.
        HideStreamWindow(true);
    } else if (inProgress.Exists() || isButtonOnScreen) {
        ShowStreamWindow(true);
    }
}

void StreamerEventController::OnDressRoomActivateHandler(bool active) {
    OnRateGameActivateHandler(active);
    // The dressing room silences the event as a conference does; the window part is handled by the
    // call above.
    OnConferenceHandler(active);
}

void StreamerEventController::OnConferenceHandler(bool active) {
    // With no event running there is no sound to switch. The check may itself end an expired event
    // and hide its panel, sound included.
    if (!CheckInProgress()) return;
    if (active) {
        StopSound();
    } else {
        PlaySound();
    }
}

void StreamerEventController::PlaySound() {
    // The flag pairs each play with one stop, so overlapping screens can't start the sound twice.
    if (isSoundPlaying) return;
    CustomeSoundController::PlayStreamEvent();
    isSoundPlaying = true;
}

void StreamerEventController::StopSound() {
    if (!isSoundPlaying) return;
    CustomeSoundController::StopStreamEvent();
    isSoundPlaying = false;
}
