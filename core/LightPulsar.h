#pragma once

#include "engine/Light.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

// A flickering light: a new random range every `time` seconds of game time.
class LightPulsar : public engine::Component {
  public:
    engine::Vector2 rangePower{1.0f, 2.0f};
    float time = 0.2f;
    TAPCAST_FIELDS(LightPulsar, engine::Component, rangePower, time)

    void Start() override;

  private:
    // One routine for the light's whole life, so restarts never stack flickers.
    engine::Routine Flicker();
    engine::Ref<engine::Light> light_;
};
