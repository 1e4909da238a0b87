#pragma once

#include <functional>
#include <string>

#include "core/BaseController.h"
#include "core/stream/ServerSpan.h"
#include "services/FirebaseAnalytics.h"
#include "engine/Animator.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "ui/popups/StreamPopups.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIEventButton.h"

// StreamEventStartType and StreamEventState (namespace Data) come with the analytics.

// The guest-streamer event: a small window with a second streamer is offered from time to time; accepted
// (free, for a rewarded video or for hard currency) the guest joins for CurrentStreamTime seconds, during
// which the active income is doubled; then a waiting period passes before the next free start. Both spans
// keep their named timers (the income multiplier and the slot machine test them) and are measured on the
// server clock, so they run on while the game is closed and moving the device clock does not end them.
class StreamerEventController : public BaseController {
  public:
    enum class EventState { Idle, Running, Waiting };
    enum class StartResult { Started, AlreadyRunning, WaitingPeriod, NotEnoughCurrency };

    static inline engine::Event<> OnStartEvent;
    static inline engine::Event<> OnFinishedEvent;
    // The timer panel was shown (true) or hidden (false).
    static inline engine::Event<bool> OnStreamEventChangedEvent;
    static inline Data::StreamEventStartType StreamEventStartType = Data::StreamEventStartType::None;
    static inline bool isEventActiveNow = false;
    static inline StreamerEventController* instance = nullptr;

    // The window, timer text, panel or offer changed (a view redraws from the state below).
    engine::Event<> OnViewChangedEvent;

    static constexpr const char* EventInProgressKey = "EventInProgressKey";
    static constexpr const char* EventWaitingKey = "EventWaitingKey";

    // The window with the second streamer, its figure's animator (float "active") and its group, the
    // REC icon of the window; the panel with the time left and its text.
    engine::Ref<engine::Transform> streamWindow;
    engine::Ref<engine::Animator> animatorSecond;
    engine::Ref<engine::ui::Image> recIcon;
    engine::Ref<UIEventButton> eventButton;
    engine::Ref<engine::Transform> timerPanel;
    engine::Ref<engine::ui::Text> timeLabel;
    // The scale the timer panel opens from.
    engine::Vector3 panelStartScale{0.0f, 1.0f, 1.0f};
    engine::Ref<engine::GameObject> secondStreamerGroup;
    float zoomOutCoef = 0.6f;
    // The scene's event popup: its starts come here.
    engine::Ref<EventPopup> eventPopup;

    // ---- state a view reads ----
    EventState State();
    bool isEventActive();
    // Seconds left of the running event, or of the waiting period; 0 when neither applies.
    int EventTimeLeft();
    int WaitingTimeLeft();
    // The waiting period's seconds left whatever the free-rewards perk says (the event popup's own rule).
    int WaitingSpanLeft();
    bool IsWindowShown() const { return windowShown; }
    float WindowScale() const { return windowScale; }
    bool IsSecondStreamerActive() const { return secondStreamerActive; }
    bool IsTimerPanelShown() const { return timerPanelShown; }
    const std::string& TimeText() const { return timeText; }
    bool IsRecIconOn() const { return recIconOn; }
    bool IsButtonOnScreen() const { return isButtonOnScreen; }
    bool IsSoundPlaying() const { return isSoundPlaying; }
    bool isBlocked() const;

    // ---- life cycle ----
    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void OnDestroyCustom() override;

    // ---- starts (what the event popup calls) ----
    // A free start: refused while an event runs or the waiting period lasts (unless the free-rewards perk).
    StartResult TryStartFree();
    // After a rewarded video: skips the waiting period.
    StartResult StartForVideo();
    // For "joint_stream_price" hard currency, skipping the waiting period; charged once, and only when the
    // start is possible.
    StartResult TryStartForHardCurrency();
    // The popup's start notice: starts the event as StreamEventStartType says (free, after a rewarded
    // video, or for hard currency), each refused as the starts above are.
    void OnStartStreamClickHandler();
    // Starts the spans, doubles the income, raises OnStartEvent.
    void OnStreamStartHandler();
    // Rebuilds the event popup while it is shown.
    void RefreshPopup();

    bool CheckInProgress();
    bool CheckInWaiting();
    void CheckTimers();
    void TimeStepHandler();
    void StopProgressTimer();

    void ShowTimerPanel(bool force);
    void HideTimerPanel(bool force);
    void UpdateTimerPanel();
    void UpdateTimer(int timeLeft);
    void ShowStreamWindow(bool force);
    void HideStreamWindow(bool force);
    void ZoomInStreamWindow(bool force);
    // To the offer's size; onFinish runs once it is there (at once when forced).
    void ZoomOutStreamWindow(bool force, std::function<void()> onFinish = {});
    void ActivateStreamerCharacter(bool active);
    // The REC icon blinks every half second while no event runs and stays lit once one does.
    void StartRecRoutine();
    void StartIdleButtonRoutine();
    // Starts the offer cycle unless an event runs.
    void FirstStartIdleButtonRoutine();
    // The start customisation closed: what Init left waiting for it runs now.
    void OnStartCustomizationHandler(bool active);
    void StopIdleButtonRoutine();
    void OnRateGameActivateHandler(bool active);
    void OnDressRoomActivateHandler(bool active);
    void OnConferenceHandler(bool active);
    void PlaySound();
    void StopSound();
    // "mm:ss" (or with a blank for the colon) of a span of seconds.
    static std::string GetStringTime(int seconds, const char* divider);

    TAPCAST_FIELDS(StreamerEventController, BaseController, streamWindow, animatorSecond, recIcon,
                   eventButton, timerPanel, timeLabel, panelStartScale, secondStreamerGroup, zoomOutCoef,
                   eventPopup)

  private:
    engine::Routine IdleButtonRoutine();
    engine::Routine RecIconChanger();
    void ApplyRecIcon();
    bool IsRunningNow();
    StartResult Start(Data::StreamEventStartType type, bool skipWaiting);
    void ContinueInit();
    void Changed() { OnViewChangedEvent.Invoke(); }

    ServerSpan inProgress{EventInProgressKey, TimerType::EventInProgress};
    ServerSpan waiting{EventWaitingKey, TimerType::EventWaiting};
    engine::RoutineHandle idleButtonRoutine;
    // Kept beside the offer cycle's; nothing starts it.
    engine::RoutineHandle activatedButtonRoutine;
    engine::RoutineHandle recIconRoutine;
    bool isFirstLaunchUsed = false;
    bool useStartCustomizationEnable = false;
    bool isButtonOnScreen = false;
    bool isTwoDots = true;
    bool isSoundPlaying = false;
    bool windowShown = false;
    float windowScale = 0.0f;
    bool secondStreamerActive = false;
    bool timerPanelShown = false;
    bool recIconOn = false;
    std::string timeText;
    bool hooked = false;
    bool customizationHooked = false;
};
