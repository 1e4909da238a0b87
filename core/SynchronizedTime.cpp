/*
 * Keeps a clock as an anchor pair, a Unix time and the monotonic reading taken with it, and
 * answers queries by adding the monotonic seconds passed since. SetTime moves both halves
 * together: first from the save's stamp once the player data is ready, then from the answer
 * SyncRoutine gets. That routine retries until an answer comes; a pause or loss of focus stops it
 * and the return starts it anew. A non-positive anchor value means no time is known yet, and
 * queries fall back to the device clock.
 */
#include "core/SynchronizedTime.h"

#include <chrono>
#include <cmath>

#include "core/TimeSyncer.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"

engine::Event<> SynchronizedTime::OnSynchronized;
bool SynchronizedTime::IsTimeSynced = false;

namespace {

double DeviceNow() {
    return std::chrono::duration<double>(engine::DeviceClock::UtcNow().time_since_epoch()).count();
}

bool InBounds(double t) {
    return std::isfinite(t) && t >= static_cast<double>(TimeSyncer::kEarliestAnswer) &&
           t <= static_cast<double>(TimeSyncer::kLatestAnswer);
}

}  // namespace

double SynchronizedTime::MonotonicNow() {
    if (monotonicNow) return monotonicNow();
    // Moves with the frames in scripted and headless runs, as the device's clock does there.
    return engine::DeviceClock::MonotonicSeconds();
}

double SynchronizedTime::InterpolatedCurrentTime() const {
    if (lastSuccessSyncExternalTime <= 0) return DeviceNow();
    const double elapsed = MonotonicNow() - anchorMonotonic;
    return lastSuccessSyncExternalTime + (elapsed > 0 ? elapsed : 0);
}

double SynchronizedTime::CurrentTime() const {
    if (lastSuccessSyncExternalTime <= 0) return DeviceNow();
    const double elapsed = MonotonicNow() - anchorMonotonic;
    // With an anchor of T and 2.7 seconds elapsed this gives T + 2, while InterpolatedCurrentTime
    // gives T + 2.7. Negative elapsed time counts as zero, so the clock cannot fall behind its
    // anchor.
    return lastSuccessSyncExternalTime + (elapsed > 0 ? std::floor(elapsed) : 0);
}

void SynchronizedTime::SetTime(double unixSeconds) {
    if (!InBounds(unixSeconds)) return;
    lastSuccessSyncExternalTime = unixSeconds;
    anchorMonotonic = MonotonicNow();
    gameTimeAtSync = engine::Time::fixedTime();
}

void SynchronizedTime::Start() {
    if (!registered) {
        PlayerData::OnPlayerDataInitedEvent.Add(this, &SynchronizedTime::OnPlayerDataInited);
        registered = true;
    }
    // The data may have been loaded before this component started, so the handler is run by hand
    // rather than waiting for the event.
    if (PlayerData::IsInited()) OnPlayerDataInited();
}

void SynchronizedTime::OnPlayerDataInited() {
    StopSync();
    // A stamp out of bounds (a new record, or one written by a clock gone wrong) leaves the device clock.
    const double stamp = PlayerData::SyncTimeOfLastSave();
    if (InBounds(stamp)) {
        SetTime(stamp);
    } else {
        lastSuccessSyncExternalTime = -1;
        gameTimeAtSync = engine::Time::fixedTime();
    }
    StartSync();
}

void SynchronizedTime::StartSync() {
    // Pause and focus callbacks can both arrive on one return to the game; stopping first leaves a
    // single routine and a single request.
    StopSync();
    syncing = true;
    StartRoutine(SyncRoutine());
}

void SynchronizedTime::StopSync() {
    // The routine's wait holds a raw pointer to the request, so it has to stop before the request
    // is released.
    StopAllRoutines();
    if (pending) pending->Abort();
    pending.reset();
    syncing = false;
}

engine::Routine SynchronizedTime::SyncRoutine() {
    std::optional<std::string> url;
    std::optional<int64_t> answer;
    IsTimeSynced = false;
    while (true) {
        // With no time server set the clock asks nobody and keeps to its stamps.
        url = TimeSyncer::TimestampUrl();
        answer.reset();
        if (url) {
            pending = engine::WebRequest::Get(*url);
            pending->timeout = requestTimeoutSeconds;
            pending->SendWebRequest();
            engine::WebRequest* request = pending.get();
            co_await engine::WaitUntil([request] { return request->isDone(); });
            co_await engine::NextFrame();
            if (pending) answer = TimeSyncer::ReadAnswer(pending.get());
            pending.reset();
        }
        if (answer) {
            SetTime(static_cast<double>(*answer));
            IsTimeSynced = true;
            OnSynchronized.Invoke();
            syncing = false;
            co_return;
        }
        IsTimeSynced = false;
        // A failed request, an unreadable answer and a missing URL all end up here; the URL is
        // asked for again each round.
        co_await engine::WaitForSeconds(kRetrySeconds);
    }
}

void SynchronizedTime::OnApplicationPause(bool paused) {
    if (paused)
        StopSync();
    else if (registered && PlayerData::IsInited())
        StartSync();
}

void SynchronizedTime::OnApplicationFocus(bool focused) {
    if (!focused)
        StopSync();
    else if (registered && PlayerData::IsInited())
        StartSync();
}

void SynchronizedTime::OnDestroy() {
    StopSync();
    if (registered) PlayerData::OnPlayerDataInitedEvent.Remove(this, &SynchronizedTime::OnPlayerDataInited);
    registered = false;
    IsTimeSynced = false;
    OnSynchronized.Clear();
}
