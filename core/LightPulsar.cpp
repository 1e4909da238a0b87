/*
 * Flickers a light by drawing its range between rangePower.x and rangePower.y; Start stops earlier
 * routines, so one loop runs at a time.
 */
#include "core/LightPulsar.h"

#include "engine/GameObject.h"
#include "engine/Random.h"

void LightPulsar::Start() {
    light_ = GetComponent<engine::Light>();
    StopAllRoutines();
    StartRoutine(Flicker());
}

engine::Routine LightPulsar::Flicker() {
    for (;;) {
        if (light_) light_->range = engine::Random::Range(rangePower.x, rangePower.y);
        co_await engine::WaitForSeconds(time);
    }
}
