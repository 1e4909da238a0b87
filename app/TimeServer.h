#pragma once

#include "app/CommandLine.h"

namespace app {

// Where this run's clocks ask the time: the desktop's own time service on the loopback, started here
// before the SDK scene, unless the SDK settings or --time-server name another server ("none": nobody, as a
// phone whose server never answers). A service that cannot start is logged and the run goes on as with
// "none". The service stops when this goes.
class TimeServerForRun {
  public:
    explicit TimeServerForRun(const Options& options);
    ~TimeServerForRun();
    TimeServerForRun(const TimeServerForRun&) = delete;
    TimeServerForRun& operator=(const TimeServerForRun&) = delete;
};

// Whether the time this run asks for comes from the game's own time service (or nobody is asked): then the
// run's clock may move with its frames, since the service tells the time of that very clock. A run that
// asks another server keeps the machine's clock, which that server keeps too.
bool TimeIsToldByThisRun();

// Stops the desktop's time service now, if it runs (before the program starts itself again).
void StopTimeServer();

}  // namespace app
