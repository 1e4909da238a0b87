/*
 * Keeps a span in two records: a named timer that decides whether it runs, and a server-clock
 * record that holds its start. Start writes both, ElapsedSeconds measures from the clock record
 * and brings it in line with the named timer, and Stop removes both. The answer whether the named
 * timer exists is cached until the preferences change.
 */
#include "core/stream/ServerSpan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/TimeController.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "engine/Preferences.h"

namespace {

double ServerNow() {
    return TimeController::Instance().GetCurrentTime();
}

}  // namespace

TimerObject* ServerSpan::Record() const {
    auto* timers = PlayerData::TimersWrapper();
    return timers != nullptr ? timers->GetTimer(type) : nullptr;
}

bool ServerSpan::Exists() const {
    // Taken before the reading: a change made meanwhile moves the count on, and the next call reads again.
    const uint64_t changeCount = engine::Preferences::ChangeCount();
    if (!existsRead || existsChangeCount != changeCount) {
        exists = MyTimer::HasCustomeTimer(key);
        existsChangeCount = changeCount;
        existsRead = true;
    }
    return exists;
}

void ServerSpan::Start(double offsetSeconds) const {
    if (Exists()) {
        // Called for its side effect: it makes the missing clock record from the named timer, so
        // the age is counted on the server clock from now on.
        if (Record() == nullptr) (void)ElapsedSeconds();
        return;
    }
    if (offsetSeconds == 0) {
        MyTimer::StartCustomeTimer(key, false);
    } else {
        MyTimer::StartCustomeTimerWithDateTime(key, MyTimer::Now().AddSeconds(offsetSeconds));
    }
    auto* timers = PlayerData::TimersWrapper();
    if (timers == nullptr) return;
    while (TimerObject* stale = timers->GetTimer(type)) timers->RemoveTimer(*stale);
    TimerObject record;
    // An offset of 30 puts the start 30 s ahead, so the age reads -30 now and reaches 0 at the
    // start.
    const double start = ServerNow() + offsetSeconds;
    record.Initialize(type, start, start, {});
    timers->AddTimer(record);
}

int ServerSpan::ElapsedSeconds() const {
    auto* timers = PlayerData::TimersWrapper();
    if (!Exists()) {
        // The named timer was deleted elsewhere (a reset, a reward): its clock record goes with it.
        if (timers != nullptr)
            while (TimerObject* stale = timers->GetTimer(type)) timers->RemoveTimer(*stale);
        return 0;
    }
    const double now = ServerNow();
    TimerObject* record = Record();
    if (record == nullptr) {
        if (timers == nullptr) return MyTimer::GetCustomeTimeInSeconds(key);
        // Started through the named timer alone (the slot machine's reward does): measured from here on.
        TimerObject adopted;
        // Back-dated by the age already reached: at 1000, with 40 s on the named timer, the start
        // is 960 and the age goes on from 40.
        const double start = now - MyTimer::GetCustomeTimeInSeconds(key);
        adopted.Initialize(type, start, start, {});
        timers->AddTimer(adopted);
        record = Record();
        if (record == nullptr) return 0;
    }
    // Rounds down below zero too: half a second before the start gives -1, not 0.
    const double elapsed = std::floor(now - record->TimeStart);
    if (!std::isfinite(elapsed)) return 0;
    // Clamped first, as converting a double outside the range of int is undefined.
    return static_cast<int>(std::clamp(elapsed, static_cast<double>(std::numeric_limits<int>::min()),
                                       static_cast<double>(std::numeric_limits<int>::max())));
}

void ServerSpan::Stop() const {
    MyTimer::StopCustomeTimer(key);
    if (auto* timers = PlayerData::TimersWrapper())
        while (TimerObject* stale = timers->GetTimer(type)) timers->RemoveTimer(*stale);
}
