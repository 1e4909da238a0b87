#pragma once

#include <cstdint>
#include <string>

#include "core/TimerObject.h"

// A reward-bearing span: a stream recording, the guest event, the wait after it. Its named timer (in the
// plain preferences) says whether it runs, as other parts of the game test and start it; how long it has
// run is measured on the server-based clock, whose start is kept with the saved game's server-time timers.
// Moving the device clock therefore neither ends a span early nor lengthens it.
class ServerSpan {
  public:
    ServerSpan(std::string key, TimerType type) : key(std::move(key)), type(type) {}

    bool Exists() const;
    // Starts the span offsetSeconds from now (a later start gives a negative age until then); a span that
    // already runs is left as it is.
    void Start(double offsetSeconds = 0) const;
    // Whole seconds since the start (negative before a later start); 0 when the span does not run. A span
    // started elsewhere through its named timer alone is taken over at its first reading.
    int ElapsedSeconds() const;
    void Stop() const;

    const std::string& Key() const { return key; }

  private:
    TimerObject* Record() const;

    std::string key;
    TimerType type;
    // Exists is asked every frame, and its answer moves only with the preferences: the last answer is
    // kept with the preferences' change count it was read at.
    mutable bool existsRead = false;
    mutable bool exists = false;
    mutable uint64_t existsChangeCount = 0;
};
