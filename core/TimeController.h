#pragma once

#include "core/SynchronizedTime.h"

// The persistent owner of the server-based clock; the save facade stamps every save with its time.
class TimeController {
  public:
    static TimeController& Instance();

    // The clock's current time in Unix seconds (the device clock until the server is known).
    double GetCurrentTime() const { return syncTime.CurrentTime(); }

    SynchronizedTime syncTime;
};
