#include "core/Metronome.h"

#include "engine/Time.h"

void Metronome::Activate() {
    if (isActive_) return;
    isActive_ = true;
    (void)StartRoutine(TactRoutine());
}

void Metronome::Deactivate() {
    if (!isActive_) return;
    isActive_ = false;
    StopAllRoutines();
}

void Metronome::CustomUpdate() {
    if (timeElapsed_ < customTactSec) {
        // Counted in fixed steps per frame, not in frame time: the custom tick is a frame-rate pulse.
        timeElapsed_ += engine::Time::fixedDeltaTime();
        return;
    }
    CustomTactPassedEvent.Invoke();
    timeElapsed_ = 0.0f;
}

engine::Routine Metronome::TactRoutine() {
    // Ticks wait in scaled time, so a full-screen ad (time scale 0.01) slows income with the game.
    while (isActive_) {
        co_await engine::WaitForSeconds(0.5);
        HalfTactPassedEvent.Invoke();
        co_await engine::WaitForSeconds(0.5);
        HalfTactPassedEvent.Invoke();
        TactPassedEvent.Invoke();
    }
}
