#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/TextMesh.h"
#include "engine/Tween.h"

// The small effect that shows where the player tapped (or flies a stream tap to its target).
class TapFX : public engine::Component {
  public:
    engine::Ref<engine::TextMesh> label;
    float duration = 1.0f;
    TAPCAST_FIELDS(TapFX, engine::Component, label, duration)

    // Raised when the effect ends, with its final world position.
    engine::Event<TapFX*, engine::Vector3> OnCompleteEvent;

    // Shows at the position for `duration` seconds of real time (a full-screen ad does not hold it).
    void Play(engine::Vector3 position, double amount);
    // Flies from the position to the target over `duration` seconds of game time.
    void PlayWithMovement(engine::Vector3 position, engine::Vector3 target, const std::string& text);
    void OnDestroy() override;

  private:
    void Complete();
    engine::Tween pending_;
};
