#pragma once

#include <string>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"

// A frame-rate display for developers, switched from the developers' menu. While on it follows the
// persistent clock's per-frame event, so it needs no update of its own.
class FPSCounter : public engine::Component {
  public:
    static inline FPSCounter* Instance = nullptr;
    engine::Ref<engine::ui::Text> fpsText;
    TAPCAST_FIELDS(FPSCounter, engine::Component, fpsText)

    // Smoothed frame time: newest frame weighted 0.1, in real (unscaled) seconds, so a slowed game during
    // an ad reads its real rate.
    static float Smooth(float average, float frameSeconds) {
        return average + (frameSeconds - average) * 0.1f;
    }
    // "FPS: n", n the ceiling of 1 / average; "FPS: -" while nothing has been measured.
    static std::string Label(float average);

    bool counterActive() const { return counterActive_; }
    float deltaTime() const { return deltaTime_; }

    void Start() override;
    void OnDestroy() override;
    void SwitchFPSCounter();
    void UpdateFPS();

  private:
    bool counterActive_ = false;
    float deltaTime_ = 0.0f;
    bool subscribed_ = false;
    engine::Event<>::Token token_ = 0;
};
