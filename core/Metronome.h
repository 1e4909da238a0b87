#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

// The game's clock for everything per second: a half tick every 0.5 s and a tick every 1 s of scaled
// game time, and a custom tick driven by the main controller once per frame.
class Metronome : public engine::Component {
  public:
    float customTactSec = 0.0f;

    static inline engine::Event<> CustomTactPassedEvent;
    static inline engine::Event<> TactPassedEvent;
    static inline engine::Event<> HalfTactPassedEvent;

    bool isActive() const { return isActive_; }
    float timeElapsed() const { return timeElapsed_; }

    // Starts the tick routine; a second call while active does nothing.
    void Activate();
    // Stops the tick routine (and every other routine of this component) at once.
    void Deactivate();
    // Once per frame, after the scene controllers: counts fixed steps towards the custom tick.
    void CustomUpdate();

    TAPCAST_FIELDS(Metronome, engine::Component, customTactSec)

  private:
    engine::Routine TactRoutine();

    bool isActive_ = false;
    float timeElapsed_ = 0.0f;
};
