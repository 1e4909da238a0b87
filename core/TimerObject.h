#pragma once

#include <utility>
#include <vector>

// Kinds of server-time timers. The last three measure reward-bearing spans (the stream recording, the guest
// event and the wait after it) on the server clock beside their named timers.
enum class TimerType : int { None = 0, ActiveStream = 1, EventInProgress = 2, EventWaiting = 3 };

// One timer measured on the server-based clock and kept in the saved game.
// Only the kind, the start, the end and the properties are saved; the rest lives in memory.
struct TimerObject {
    TimerType TypeTimer = TimerType::None;
    double TimeStart = 0;
    double TimeEnd = 0;
    std::vector<double> TimerProperties;
    double PauseTime = 0;
    bool IsDone = false;
    bool IsPause = false;

    void Initialize(TimerType typeTimer, double timeStart, double timeEnd, std::vector<double> args) {
        TypeTimer = typeTimer;
        TimeStart = timeStart;
        TimeEnd = timeEnd;
        TimerProperties = std::move(args);
    }
    void Stop() { IsDone = true; }
    // Pausing twice keeps the first pause time; resuming shifts the timer by the span it stood still.
    void SetPause(bool value, double currentTime) {
        if (IsPause == value) return;
        if (value) {
            PauseTime = currentTime;
        } else {
            const double duration = TimeEnd - TimeStart;
            TimeEnd = TimeEnd - PauseTime + currentTime;
            TimeStart = TimeEnd - duration;
        }
        IsPause = value;
    }
    float GetProgress(double currentTime) const {
        if (IsDone) return 1.0f;
        const double t = IsPause ? PauseTime : currentTime;
        return static_cast<float>(1.0 - (TimeEnd - t) / (TimeEnd - TimeStart));
    }
    void Restart(double currentTime) { RestartWithNewDuration(currentTime, GetFullTime()); }
    void RestartWithNewDuration(double currentTime, double duration) {
        TimeStart = currentTime;
        TimeEnd = currentTime + duration;
        IsDone = false;
        IsPause = false;
    }
    void SetCurrentProgress(double ammount, double currentTime) {
        const double duration = GetFullTime();
        TimeStart = currentTime - duration * ammount;
        TimeEnd = TimeStart + duration;
    }
    double GetFullTime() const { return TimeEnd - TimeStart; }

    bool operator==(const TimerObject& o) const {
        return TypeTimer == o.TypeTimer && TimeStart == o.TimeStart && TimeEnd == o.TimeEnd &&
               TimerProperties == o.TimerProperties;
    }
};
