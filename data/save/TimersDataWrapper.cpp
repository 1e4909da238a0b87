/*
 * Looks up, adds and removes timers directly in a TimersData record owned elsewhere. Dispose nulls
 * the pointer these methods share, after which lookups give null, lists are empty, times read 0
 * and writes do nothing. SetDefault works on MyTimer instead and leaves the record alone.
 */
#include "data/save/TimersDataWrapper.h"

#include <algorithm>

#include "data/config/MyTimer.h"

namespace PlayerSaveData {

TimersDataWrapper::TimersDataWrapper(SaveData::TimersData& data) : playerTimersData(&data) {
    // The time methods use NewSaveTime alone, so a positive SaveTime is copied into it here; 0 or
    // less leaves the stored NewSaveTime.
    if (data.SaveTime > 0) data.NewSaveTime = data.SaveTime;
}

int TimersDataWrapper::GetCountOfTimers() const {
    return playerTimersData ? static_cast<int>(playerTimersData->Timers.size()) : 0;
}

TimerObject* TimersDataWrapper::GetTimer(int index) {
    if (!playerTimersData || index < 0 || index >= GetCountOfTimers()) return nullptr;
    // The pointer leads into the vector, so adding or removing a timer can leave it dangling.
    return &playerTimersData->Timers[static_cast<std::size_t>(index)];
}

TimerObject* TimersDataWrapper::GetTimer(TimerType typeTimer) {
    if (!playerTimersData) return nullptr;
    for (auto& timer : playerTimersData->Timers)
        if (timer.TypeTimer == typeTimer) return &timer;
    return nullptr;
}

void TimersDataWrapper::AddTimer(const TimerObject& timer) {
    if (playerTimersData) playerTimersData->Timers.push_back(timer);
}

void TimersDataWrapper::RemoveTimer(const TimerObject& timer) {
    if (!playerTimersData) return;
    auto& timers = playerTimersData->Timers;
    auto it = std::find(timers.begin(), timers.end(), timer);
    // Erasing moves later timers down by one index.
    if (it != timers.end()) timers.erase(it);
}

std::vector<TimerObject> TimersDataWrapper::GetAllTimer() const {
    return playerTimersData ? playerTimersData->Timers : std::vector<TimerObject>{};
}

double TimersDataWrapper::SaveTime() const {
    return playerTimersData ? playerTimersData->NewSaveTime : 0;
}

void TimersDataWrapper::SaveTime(double value) {
    if (playerTimersData) playerTimersData->NewSaveTime = value;
}

void TimersDataWrapper::SetDefault(bool /*isClear*/) {
    MyTimer::StopCustomeTimer("EventInProgressKey");
    MyTimer::StopCustomeTimer("EventWaitingKey");
}

}  // namespace PlayerSaveData
