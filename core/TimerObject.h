#pragma once

#include <vector>

// Kinds of server-time timers; only None exists so far.
enum class TimerType : int { None = 0 };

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

    bool operator==(const TimerObject& o) const {
        return TypeTimer == o.TypeTimer && TimeStart == o.TimeStart && TimeEnd == o.TimeEnd &&
               TimerProperties == o.TimerProperties;
    }
};
