/*
 * Gives the game one clock and runs the timers kept in the saved game. Instance returns the
 * persistent component after Init and a lazily built stand-alone one otherwise. Timers are reached
 * through PlayerData on each call, so without them lookups come back empty and changes are
 * dropped. Each Update finishes the timers that are due, raises the update event and then offers
 * the older record for a throttled save, while pause, focus loss and quit save its changes at
 * once.
 */
#include "core/TimeController.h"

#include <algorithm>
#include <optional>

#include "data/older/DataWrapper.h"
#include "data/save/PlayerData.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Time.h"

bool TimeController::isInit = false;
engine::Event<TimerObject&> TimeController::TimerStatusChangedEvent;
engine::Event<> TimeController::OnUpdateEvent;

namespace {
TimeController* attached = nullptr;
}

void TimeController::Init() {
    if (isInit) return;
    engine::GameObject* object = engine::GameObject::Create("TimeController");
    attached = object->AddComponent<TimeController>();
    attached->syncTime = object->AddComponent<SynchronizedTime>();
    engine::DontDestroyOnLoad(object);
    isInit = true;
}

namespace {
// The clock used before the persistent object exists (and by tests that never make it).
TimeController& StandAlone() {
    static TimeController standAlone;
    return standAlone;
}
}  // namespace

TimeController& TimeController::Instance() {
    if (isInit && attached) return *attached;
    TimeController& standAlone = StandAlone();
    // Also true after ResetForTests, so the next call builds a fresh clock.
    if (!standAlone.syncTime) {
        standAlone.standAloneClock = std::make_unique<SynchronizedTime>();
        standAlone.syncTime = standAlone.standAloneClock.get();
    }
    return standAlone;
}

void TimeController::ResetForTests() {
    isInit = false;
    attached = nullptr;
    Dispose();
    TimeController& standAlone = StandAlone();
    standAlone.syncTime = nullptr;
    standAlone.standAloneClock.reset();
}

void TimeController::Dispose() {
    TimerStatusChangedEvent.Clear();
    OnUpdateEvent.Clear();
}

void TimeController::Save() {
    if (auto* timers = PlayerData::TimersWrapper()) timers->SaveTime(Instance().GetCurrentTime());
}

TimerObject TimeController::CreateTimer(TimerType typeTimer, double duration, std::vector<double> args) {
    const double now = GetCurrentTime();
    TimerObject timer;
    // The end is stored as a moment, not a length: 60 seconds asked for at 1000 gives an end of
    // 1060. The caller gets the timer even when there is no saved list to add it to.
    timer.Initialize(typeTimer, now, now + duration, std::move(args));
    if (auto* timers = PlayerData::TimersWrapper()) timers->AddTimer(timer);
    return timer;
}

std::vector<TimerObject> TimeController::GetAllTimers() const {
    auto* timers = PlayerData::TimersWrapper();
    return timers ? timers->GetAllTimer() : std::vector<TimerObject>{};
}

TimerObject* TimeController::GetTimer(TimerType typeTimer) {
    auto* timers = PlayerData::TimersWrapper();
    return timers ? timers->GetTimer(typeTimer) : nullptr;
}

TimerObject* TimeController::GetTimer(TimerType typeTimer, double arg) {
    auto* timers = PlayerData::TimersWrapper();
    if (!timers) return nullptr;
    for (int i = 0; i < timers->GetCountOfTimers(); ++i) {
        TimerObject* timer = timers->GetTimer(i);
        if (!timer || timer->TypeTimer != typeTimer) continue;
        const auto& p = timer->TimerProperties;
        // The argument may stand at any position in the properties and must be exactly equal; the
        // first matching timer wins.
        if (std::find(p.begin(), p.end(), arg) != p.end()) return timer;
    }
    return nullptr;
}

void TimeController::DestroyTimer(const TimerObject& timer) {
    if (auto* timers = PlayerData::TimersWrapper()) timers->RemoveTimer(timer);
}

double TimeController::GetTimeLeft(const TimerObject& timer, double currentMomentTime) {
    // A paused timer is measured from its pause, so one ending at 1060 and paused at 1020 keeps
    // showing 40. A running one goes negative once overdue.
    return timer.TimeEnd - (timer.IsPause ? timer.PauseTime : currentMomentTime);
}

double TimeController::GetTimeLeft(TimerType typeTimer) {
    const TimerObject* timer = GetTimer(typeTimer);
    // A missing timer reads as 0, the same as one exactly at its end.
    return timer ? GetTimeLeft(*timer) : 0.0;
}

void TimeController::Update() {
    if (auto* timers = PlayerData::TimersWrapper()) {
        // The clock is read once, when the first running timer asks: a frame with none running reads none.
        std::optional<double> now;
        // The count and the pointer are fetched anew on each turn, because a handler of the event
        // raised below may add or remove timers.
        for (int i = 0; i < timers->GetCountOfTimers(); ++i) {
            TimerObject* timer = timers->GetTimer(i);
            if (!timer || timer->IsDone || timer->IsPause) continue;
            if (!now) now = GetCurrentTime();
            // The end itself still counts as running: a timer ending at 1060 is left alone at 1060
            // and finishes at 1061.
            if (!(timer->TimeEnd < *now)) continue;
            // Set before the event, so handlers see the timer as done and later frames pass over
            // it.
            timer->IsDone = true;
            TimerStatusChangedEvent.Invoke(*timer);
        }
    }
    OnUpdateEvent.Invoke();
    Data::DataWrapper& older = Data::DataWrapper::Instance();
    if (older.IsInited()) older.SaveChangesThrottled(engine::Time::unscaledTime());
}

// Quests and skills change the older record in memory; a pause or quit may be the last chance to keep them.
void TimeController::FlushOlderRecord() {
    auto& older = Data::DataWrapper::Instance();
    if (older.IsInited()) older.SaveIfChanged();
}

void TimeController::OnApplicationPause(bool paused) {
    if (paused) FlushOlderRecord();
}
void TimeController::OnApplicationFocus(bool focused) {
    if (!focused) FlushOlderRecord();
}
void TimeController::OnApplicationQuit() {
    FlushOlderRecord();
}

// A destroyed clock object hands the time back to the stand-alone clock rather than leaving a dangling one.
void TimeController::OnDestroy() {
    // Only the registered component gives up the role; clearing isInit as well lets Init make a
    // new object later.
    if (attached == this) {
        attached = nullptr;
        isInit = false;
    }
}
