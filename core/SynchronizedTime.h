#pragma once

#include "engine/Event.h"

// The game's clock in Unix seconds. Until the server has answered it holds the device clock.
class SynchronizedTime {
  public:
    static engine::Event<> OnSynchronized;
    static bool IsTimeSynced;

    // The clock's value; the device clock while no other value has been taken over.
    double CurrentTime() const;
    // Takes over a value in Unix seconds (a server answer or the stamp of the last save).
    void SetTime(double unixSeconds) { lastSuccessSyncExternalTime = unixSeconds; }

    double lastSuccessSyncExternalTime = -1;
};
