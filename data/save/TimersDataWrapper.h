#pragma once

#include <vector>

#include "data/save/SaveData.h"

namespace PlayerSaveData {

// The saved server-time timers that the persistent clock object runs.
class TimersDataWrapper {
  public:
    explicit TimersDataWrapper(SaveData::TimersData& data);

    int GetCountOfTimers() const;
    // nullptr when index is outside the list.
    TimerObject* GetTimer(int index);
    // The first timer of this kind; nullptr when there is none.
    TimerObject* GetTimer(TimerType typeTimer);
    void AddTimer(const TimerObject& timer);
    // Removes the first timer equal to this one.
    void RemoveTimer(const TimerObject& timer);
    std::vector<TimerObject> GetAllTimer() const;
    double SaveTime() const;
    void SaveTime(double value);
    // Stops the local timers of the guest-streamer event; the saved server-time timers stay.
    void SetDefault(bool isClear);
    void Dispose() { playerTimersData = nullptr; }

  private:
    SaveData::TimersData* playerTimersData;
};

}  // namespace PlayerSaveData
