#pragma once

#include <memory>
#include <vector>

#include "core/SynchronizedTime.h"
#include "core/TimerObject.h"
#include "engine/Component.h"
#include "engine/Event.h"

// The persistent owner of the server-based clock: stamps every save with its time, runs the server-time
// timers kept in the saved game, and keeps the older record's in-play changes on disk.
class TimeController : public engine::Component {
  public:
    static bool isInit;
    static engine::Event<TimerObject&> TimerStatusChangedEvent;
    static engine::Event<> OnUpdateEvent;

    // Makes the persistent object "TimeController" with this component and the clock, once per process.
    static void Init();
    // The component once Init has run; before that a stand-alone clock that reads the device time.
    static TimeController& Instance();
    // Clears both events.
    static void Dispose();
    // Forgets the clock and its timers, as a new process would (tests).
    static void ResetForTests();
    // Stamps the saved timers with the clock's time, when the saved game is loaded.
    static void Save();

    double GetCurrentTime() const { return syncTime->CurrentTime(); }
    double GetCurrentInterpolatedTime() const { return syncTime->InterpolatedCurrentTime(); }

    TimerObject CreateTimer(TimerType typeTimer, double duration, std::vector<double> args);
    std::vector<TimerObject> GetAllTimers() const;
    // nullptr when there is none (or the saved game is not loaded).
    TimerObject* GetTimer(TimerType typeTimer);
    TimerObject* GetTimer(TimerType typeTimer, double arg);
    void DestroyTimer(const TimerObject& timer);
    static double GetTimeLeft(const TimerObject& timer, double currentMomentTime);
    double GetTimeLeft(const TimerObject& timer) const { return GetTimeLeft(timer, GetCurrentTime()); }
    double GetTimeLeft(TimerType typeTimer);

    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    SynchronizedTime* syncTime = nullptr;

  private:
    static void FlushOlderRecord();
    std::unique_ptr<SynchronizedTime> standAloneClock;
};
